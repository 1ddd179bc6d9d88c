// The geographic place of one texture and elevation grid cell: its centre,
// which the zone decision tests, and its edges.
#ifndef ZONEWIPE_BGL_TEX_CELL_H_
#define ZONEWIPE_BGL_TEX_CELL_H_

#include <cstdint>
#include <optional>

#include "geo/coordinates.h"
#include "geo/zone.h"
#include "zonelist/zone_entry.h"

namespace zw {

struct TexCellPosition {
  double latitude;
  double longitude;
};

// A cell's edges in degrees; the centre is the mean of each pair.
struct TexCellEdges {
  double south, west, north, east;
};

// The edges of the cell at `column` and `row` (as stored) of the grid whose
// level scale is s = 2^(level-1). Empty when the cell has no place: a band
// index above 256, or column 32767, whose next column does not exist.
std::optional<TexCellEdges> TexCellEdgesOf(const LatitudeBands& bands, int16_t column,
                                           int16_t row, int s);

// The centre of that cell; empty when it has no place.
std::optional<TexCellPosition> TexCellCentre(const LatitudeBands& bands,
                                             int16_t column, int16_t row,
                                             int s);

// The latitude of the centre of every cell of `row`, as TexCellCentre gives
// it; empty for a band index above 256.
std::optional<double> TexRowLatitude(const LatitudeBands& bands, int16_t row, int s);

// Whether `row` may hold a cell that `zone` holds: all cells of a row share
// their latitude. False for a row without a place.
inline bool TexRowMayHold(const LatitudeBands& bands, int16_t row, int s,
                          const ZoneThresholds& zone) {
  const std::optional<double> latitude = TexRowLatitude(bands, row, s);
  return latitude && zone.LatitudeMayHold(*latitude);
}

// Whether the entry takes a cell at `centre` (as TexCellCentre gives it):
// it has a place, and that lies inside the zone. `thresholds` are the
// entry's; they rule out most cells of a row without the distance.
inline bool CellInZone(const ZoneThresholds& thresholds, const ZoneEntry& zone,
                       const std::optional<TexCellPosition>& centre) {
  return centre && thresholds.MayContain(centre->latitude, centre->longitude) &&
         ZoneContains(zone, centre->latitude, centre->longitude);
}

}  // namespace zw

#endif  // ZONEWIPE_BGL_TEX_CELL_H_
