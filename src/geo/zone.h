// Whether a position lies in the zone of a zone entry.
#ifndef ZONEWIPE_GEO_ZONE_H_
#define ZONEWIPE_GEO_ZONE_H_

#include "zonelist/zone_entry.h"

namespace zw {

// Rectangle entry: inclusive box against the ordered corners. Centre-and-range
// entry: ZoneDistance to (lat1, lon1) strictly less than range.
bool ZoneContains(const ZoneEntry& zone, double latitude, double longitude);

// Rhumb-line distance in nautical miles, computed with the program's
// constants and single-precision steps. NaN when a step cannot be computed
// (such an object is outside every zone).
float ZoneDistance(float objectLatitude, float objectLongitude,
                   float centreLatitude, float centreLongitude);

}  // namespace zw

#endif  // ZONEWIPE_GEO_ZONE_H_
