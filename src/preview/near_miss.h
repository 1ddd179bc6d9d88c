// Near misses: objects that stay because they lie just outside a zone, the
// ones a user most likely meant to include.
#ifndef ZONEWIPE_PREVIEW_NEAR_MISS_H_
#define ZONEWIPE_PREVIEW_NEAR_MISS_H_

#include <optional>

#include "zonelist/zone_entry.h"

namespace zw::preview {

// How far outside the zone (corners ordered) the position lies, in nautical
// miles, when that makes it a near miss; nullopt when it is inside, or
// further out, or its distance cannot be computed.
// A circle: the program's own distance to the centre is at least the range
// and less than 1.1 times it; the result is that distance minus the range.
// A rectangle: the position is outside, and less than 1 nm north or south
// of it and less than 1 nm east or west of it (along the parallel at the
// position's latitude); the result is the larger of the two.
std::optional<double> NearMissDistance(const ZoneEntry& zone, double latitude,
                                       double longitude);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NEAR_MISS_H_
