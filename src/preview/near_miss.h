// Near misses: objects that stay because they lie just outside a zone, the
// ones a user most likely meant to include.
#ifndef ZONEWIPE_PREVIEW_NEAR_MISS_H_
#define ZONEWIPE_PREVIEW_NEAR_MISS_H_

#include <optional>

#include "zonelist/zone_entry.h"

namespace zw::preview {

// The near misses of one zone (corners ordered).
class NearMisses {
 public:
  explicit NearMisses(const ZoneEntry& zone);

  // How far outside the zone the position lies, in nautical miles, when
  // that makes it a near miss; nullopt when it is inside, or further out,
  // or its distance cannot be computed, or it is not a place (NaN: a
  // texture cell without one).
  // A circle: the program's own distance to the centre is at least the
  // range and less than 1.1 times it; the result is that distance minus the
  // range. A rectangle: the position is outside, and less than 1 nm north or
  // south of it and less than 1 nm east or west of it (along the parallel
  // at the position's latitude); the result is the larger of the two.
  std::optional<double> Outside(double latitude, double longitude) const;

  // A zone of the same shape that holds every near miss and the zone
  // itself (with a margin): only what it holds needs to be looked at.
  ZoneEntry Reach() const;

 private:
  ZoneEntry zone_;
  // A circle's reach (1.1 times the range, and a margin for the singles its
  // distance is computed in), and the least cosine of latitude within
  // reach of the centre.
  double reach_ = 0;
  double leastCosine_ = 0;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NEAR_MISS_H_
