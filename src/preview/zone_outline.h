// The outline of a zone as drawn on a map: the part of the zone that lies in
// the valid coordinates (latitude -90..90, longitude -180..180), traced
// along the program's own zone decision.
#ifndef ZONEWIPE_PREVIEW_ZONE_OUTLINE_H_
#define ZONEWIPE_PREVIEW_ZONE_OUTLINE_H_

#include <vector>

#include "preview/preview_model.h"
#include "zonelist/zone_entry.h"

namespace zw::preview {

struct LonLat {
  double lon = 0, lat = 0;
  bool operator==(const LonLat&) const = default;
};

struct ZoneOutline {
  // One closed exterior ring per separate piece (first position repeated
  // last, counter-clockwise, at least four positions); none when no valid
  // position lies in the zone. A circle's boundary is traced so that every
  // point of a ring lies within kOutlineToleranceNm of the zone's edge.
  std::vector<std::vector<LonLat>> rings;
  // Part of the zone lies outside the valid coordinates.
  bool clipped = false;
};

// How far a drawn circle may stray from the decision's edge, horizontally.
inline constexpr double kOutlineToleranceNm = 0.005;

// A circle's rings stray at most toleranceNm from the decision's edge. A
// tolerance above kOutlineToleranceNm gives a quick outline, to follow a
// zone being dragged: its edges are found to a quarter of the tolerance,
// not to the last bit, and it may stray up to 1.25 times the tolerance.
ZoneOutline OutlineZone(const ZoneFeature& zone, double toleranceNm = kOutlineToleranceNm);

// The entry that the feature describes: its corners or centre and range
// narrowed back to the entry's singles.
ZoneEntry FeatureEntry(const ZoneFeature& zone);
// The other way: a feature holding the entry's shape (its corners or centre
// and range widened to double), the rest left empty.
ZoneFeature FeatureShape(const ZoneEntry& entry);

// The program's zone decision for that entry.
bool FeatureContains(const ZoneFeature& zone, double latitude, double longitude);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ZONE_OUTLINE_H_
