// The grid place of a texture or elevation cell, found back from its centre.
#ifndef ZONEWIPE_PREVIEW_CELL_INDEX_H_
#define ZONEWIPE_PREVIEW_CELL_INDEX_H_

#include <cstdint>
#include <optional>

#include "geo/coordinates.h"

namespace zw::preview {

struct CellIndex {
  int column = 0;
  int row = 0;
};

// A column and a row of the level's grid whose cell has exactly this centre
// (as the texture walk computes it): the row with the centre's latitude and
// a column from 0 up whose cell has the centre's longitude. Cells stored
// under other numbers that share the centre name the same place. Empty when
// no cell has this centre.
std::optional<CellIndex> CellIndexAt(const LatitudeBands& bands, int level, double latitude,
                                     double longitude);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_CELL_INDEX_H_
