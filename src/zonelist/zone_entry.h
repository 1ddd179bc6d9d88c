// One zone entry of a zone list, as the parser fills it.
#ifndef ZONEWIPE_ZONELIST_ZONE_ENTRY_H_
#define ZONEWIPE_ZONELIST_ZONE_ENTRY_H_

#include <string>

namespace zw {

struct ZoneEntry {
  // Scenery file base name or wildcard, upper case, without extension;
  // empty marks a rejected entry.
  std::string filePattern;
  // Degrees, north and east positive. A rectangle entry has two corners
  // (ordered south-west first by the run loop); a centre-and-range entry
  // has its centre in lat1/lon1.
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  // Radius in nautical miles of a centre-and-range entry.
  float range = 0;
  bool isRectangle = false;
  // 1 when the entry names the object kind, else 0.
  float com = 0, ndb = 0, vor = 0, imo = 0, tex = 0, sce = 0, ils = 0, air = 0;
};

// A kind flag counts as set when its value rounded to an integer is not 0.
bool FlagSet(float flag);

// Orders a rectangle entry's corners so that lat1 <= lat2 and lon1 <= lon2
// (the south-west corner first); a centre-and-range entry stays as it is.
void OrderCorners(ZoneEntry& zone);

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_ZONE_ENTRY_H_
