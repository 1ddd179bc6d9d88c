// Where texture cells lie: the centre of a cell, and the cell nearest to a
// position. This is the builder's own copy of the grid arithmetic, written
// apart from the engine's (bgl/tex_cell) on purpose: the positions that the
// tests expect must not come from the code under test.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_TEX_CELL_GRID_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_TEX_CELL_GRID_H_

#include <cstdint>
#include <optional>

#include "geo/coordinates.h"

namespace zw {

// Where a texture cell lies in its grid.
struct TexCellIndex {
  int16_t row;
  int16_t column;
};

// The centre (degrees) of a texture cell as stored, by the grid geometry
// that the texture editor applies; empty when its band index is above 256.
struct TexCentre {
  double latitude;
  double longitude;
};
std::optional<TexCentre> TexCellCentreDegrees(const LatitudeBands& bands,
                                              int level, int16_t column,
                                              int16_t row);

// The cell of the level's grid whose centre is nearest to the position
// (rows and columns that alias another one, row 256 and column 128 s, are
// never chosen). A western column is given as its number above 128 s.
TexCellIndex NearestTexCell(const LatitudeBands& bands, int level,
                            double latitudeDegrees, double longitudeDegrees);

}  // namespace zw

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_TEX_CELL_GRID_H_
