// Zone entries for tests, as the parser fills them: a rectangle by its two
// corners, a circle by its centre and range (its second corner -1, -1), on
// top of `base`, which gives the file pattern and the kinds.
#ifndef ZONEWIPE_TESTS_SUPPORT_ZONE_ENTRIES_H_
#define ZONEWIPE_TESTS_SUPPORT_ZONE_ENTRIES_H_

#include "zonelist/zone_entry.h"

namespace zw {

inline ZoneEntry RectangleEntry(float lat1, float lon1, float lat2, float lon2,
                                ZoneEntry base = {}) {
  base.isRectangle = true;
  base.lat1 = lat1;
  base.lon1 = lon1;
  base.lat2 = lat2;
  base.lon2 = lon2;
  return base;
}

inline ZoneEntry CircleEntry(float lat, float lon, float range, ZoneEntry base = {}) {
  base.isRectangle = false;
  base.lat1 = lat;
  base.lon1 = lon;
  base.lat2 = -1;
  base.lon2 = -1;
  base.range = range;
  return base;
}

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_ZONE_ENTRIES_H_
