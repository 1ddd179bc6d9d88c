#include "preview/cell_index.h"

#include <cmath>

#include "bgl/bgl_header.h"
#include "bgl/tex_cell.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

namespace {

// The row whose centre lies at `latitude`: row centres grow with the row
// number north of the equator and shrink with it south of it (rows below
// 0), so each side is searched by halving.
std::optional<int> RowAt(const LatitudeBands& bands, int s, double latitude) {
  const bool north = latitude >= 0;
  int low = north ? 0 : -256 * s, high = north ? 256 * s : -1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const std::optional<double> centre = TexRowLatitude(bands, static_cast<int16_t>(mid), s);
    if (!centre) return std::nullopt;
    if (*centre == latitude) return mid;
    if (*centre < latitude) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CellIndex> CellIndexAt(const LatitudeBands& bands, int level, double latitude,
                                     double longitude) {
  if (level < 1 || level > kTexLevels || !(bands.texColumnWidth > 0)) return std::nullopt;
  const int s = levelScale(level);
  const std::optional<int> row = RowAt(bands, s, latitude);
  if (!row) return std::nullopt;
  // Columns 0 .. 128 s lie east of longitude 0, the ones above it west.
  const int columns = 256 * s;
  const double east = std::floor(longitude / bands.texColumnWidth * s);
  const int guess = static_cast<int>(east < 0 ? east + columns : east);
  for (int d : {0, -1, 1, -2, 2}) {
    const int column = ((guess + d) % columns + columns) % columns;
    const std::optional<TexCellPosition> centre =
        TexCellCentre(bands, static_cast<int16_t>(column), static_cast<int16_t>(*row), s);
    if (centre && centre->longitude == longitude) return CellIndex{column, *row};
  }
  return std::nullopt;
}

}  // namespace zw::preview
