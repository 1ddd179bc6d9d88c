/*
 * Turns a stored texture cell index into the centre of its cell in degrees, and finds the index
 * for a position by trying candidates. The search calls the conversion for its candidates, so both
 * directions follow the same rules. Neither function keeps state; band edges and column width come
 * from the caller's tables.
 */
#include "scenery_builder/tex_cell_grid.h"

#include <cmath>
#include <limits>

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::CheckLevel;

// Written apart from the engine's grid arithmetic on purpose (see the
// header): the tests check the engine against these positions.
std::optional<TexCentre> TexCellCentreDegrees(const LatitudeBands& bands,
                                              int level, int16_t column,
                                              int16_t row) {
  CheckLevel(level);
  const int s = 1 << (level - 1);
  const double w = bands.texColumnWidth;
  int c0 = column;
  int c1 = column + 1;
  // Columns above 128 s count from the west: at level 1, column 200 becomes -56.
  if (c0 > 128 * s) c0 -= 256 * s;
  if (c1 > 128 * s) c1 -= 256 * s;
  double west = static_cast<double>(c0) / s * w;
  const double east = static_cast<double>(c1) / s * w;
  // Column 128 s has a wrapped east edge but a positive west one; unflipped, their mean would land
  // near 0 degrees.
  if (east < -177 && west > 0) west = -west;

  int y = row < 0 ? -row : row;
  if (y == 256) y = 255;
  const int r = y / s;
  const int f = y % s;
  if (r > 256) return std::nullopt;
  const auto& t = bands.table;
  // A band takes the height of the one below it. At level 3, row 10 gives r = 2 and f = 2, so its
  // edge lies half of t[2] - t[1] beyond t[2].
  const double b = r > 0 ? t[r] - t[r - 1] : t[1];
  const double edge = t[r] + static_cast<double>(f) / s * b;
  double south, north;
  if (row >= 0) {
    south = edge;
    north = edge + b / s;
  } else {
    south = -edge;
    north = south + b / s;
  }
  return TexCentre{(south + north) / 2, (west + east) / 2};
}

TexCellIndex NearestTexCell(const LatitudeBands& bands, int level,
                            double latitudeDegrees, double longitudeDegrees) {
  CheckLevel(level);
  const int s = 1 << (level - 1);
  TexCellIndex best{0, 0};
  double bestLat = std::numeric_limits<double>::infinity();
  // Latitude depends on the row alone and longitude on the column alone, so two separate passes
  // suffice. On a tie the earlier candidate stays.
  for (int row = -(257 * s - 1); row < 257 * s; ++row) {
    if (row == 256 || row == -256) continue;
    const auto c =
        TexCellCentreDegrees(bands, level, 0, static_cast<int16_t>(row));
    if (!c) continue;
    const double d = std::fabs(c->latitude - latitudeDegrees);
    if (d < bestLat) {
      bestLat = d;
      best.row = static_cast<int16_t>(row);
    }
  }
  double bestLon = std::numeric_limits<double>::infinity();
  for (int col = 0; col < 256 * s; ++col) {
    if (col == 128 * s) continue;
    // Row 0 falls in band 0, so this result is never empty.
    const auto c = TexCellCentreDegrees(bands, level,
                                        static_cast<int16_t>(col), 0);
    const double d = std::fabs(c->longitude - longitudeDegrees);
    if (d < bestLon) {
      bestLon = d;
      best.column = static_cast<int16_t>(col);
    }
  }
  return best;
}

}  // namespace zw
