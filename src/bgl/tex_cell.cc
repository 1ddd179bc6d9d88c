#include "bgl/tex_cell.h"

#include <cstdlib>

namespace zw {

std::optional<double> TexRowLatitude(const LatitudeBands& bands, int16_t row, int s) {
  // Each latitude band holds s rows; row numbers grow away from the equator.
  int y = std::abs(static_cast<int>(row));
  if (y == 256) y = 255;
  const int r = y / s;
  const int f = y % s;
  if (r > 256) return std::nullopt;
  const auto& t = bands.table;
  const double b = r > 0 ? t[r] - t[r - 1] : t[1];
  if (row >= 0) {
    const double south = t[r] + static_cast<double>(f) / s * b;
    const double north = south + b / s;
    return (south + north) / 2;
  }
  const double a = -(t[r] + static_cast<double>(f) / s * b);
  const double bUpper = a + b / s;
  return (a + bUpper) / 2;
}

std::optional<TexCellPosition> TexCellCentre(const LatitudeBands& bands,
                                             int16_t column, int16_t row,
                                             int s) {
  if (column == INT16_MAX) return std::nullopt;

  // Columns above 128 s lie west of longitude 0. The cell whose east edge
  // wraps past 180 degrees takes its west edge on the western side too.
  int c0 = column;
  int c1 = column + 1;
  if (c0 > 128 * s) c0 -= 256 * s;
  if (c1 > 128 * s) c1 -= 256 * s;
  double west = static_cast<double>(c0) / s * bands.texColumnWidth;
  const double east = static_cast<double>(c1) / s * bands.texColumnWidth;
  if (east < -177 && west > 0) west = -west;
  const double longitude = (west + east) / 2;

  const std::optional<double> latitude = TexRowLatitude(bands, row, s);
  if (!latitude) return std::nullopt;
  return TexCellPosition{*latitude, longitude};
}

}  // namespace zw
