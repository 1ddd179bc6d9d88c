/*
 * Tests kind flags by rounding and sorts rectangle corners.
 */
#include "zonelist/zone_entry.h"

#include <cmath>
#include <utility>

namespace zw {

bool FlagSet(float flag) { return std::nearbyint(flag) != 0; }

void OrderCorners(ZoneEntry& zone) {
  if (!zone.isRectangle) return;
  // Each axis is sorted alone: corners 20/10 and 10/30 become 10/10 and 20/30.
  if (zone.lat1 > zone.lat2) std::swap(zone.lat1, zone.lat2);
  if (zone.lon1 > zone.lon2) std::swap(zone.lon1, zone.lon2);
}

}  // namespace zw
