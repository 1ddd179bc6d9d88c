#include "bgl/tex_cell.h"

#include <cstdlib>
#include <utility>

namespace zw {

namespace {

// The south and north edges of every cell of `row`; empty for a band index
// above 256.
std::optional<std::pair<double, double>> RowEdges(const LatitudeBands& bands, int16_t row, int s) {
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
    return std::make_pair(south, south + b / s);
  }
  // A southern row spans from A up to B.
  const double a = -(t[r] + static_cast<double>(f) / s * b);
  return std::make_pair(a, a + b / s);
}

}  // namespace

std::optional<double> TexRowLatitude(const LatitudeBands& bands, int16_t row, int s) {
  const std::optional<std::pair<double, double>> edges = RowEdges(bands, row, s);
  if (!edges) return std::nullopt;
  return (edges->first + edges->second) / 2;
}

std::optional<TexCellEdges> TexCellEdgesOf(const LatitudeBands& bands, int16_t column,
                                           int16_t row, int s) {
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

  const std::optional<std::pair<double, double>> rowEdges = RowEdges(bands, row, s);
  if (!rowEdges) return std::nullopt;
  return TexCellEdges{rowEdges->first, west, rowEdges->second, east};
}

std::optional<TexCellPosition> TexCellCentre(const LatitudeBands& bands,
                                             int16_t column, int16_t row,
                                             int s) {
  const std::optional<TexCellEdges> edges = TexCellEdgesOf(bands, column, row, s);
  if (!edges) return std::nullopt;
  return TexCellPosition{(edges->south + edges->north) / 2, (edges->west + edges->east) / 2};
}

}  // namespace zw
