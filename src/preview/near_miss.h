// Near misses: objects that stay because they lie just outside a zone, the
// ones a user most likely meant to include.
#ifndef ZONEWIPE_PREVIEW_NEAR_MISS_H_
#define ZONEWIPE_PREVIEW_NEAR_MISS_H_

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "bgl/record_observer.h"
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

// The near misses of one walk of a file, each once: a record that the walk
// meets twice (a cell that two rows point to) is a near miss of the file
// once, as the report lists it.
class FileNearMisses {
 public:
  // A new file's walk.
  void Begin() { seen_.clear(); }
  // How far outside `rule`'s zone the record lies when it is a near miss
  // met for the first time in this walk: kept, and near by the rule.
  std::optional<double> First(const NearMisses& rule, const RecordMet& record) {
    if (record.disabled) return std::nullopt;
    const std::optional<double> outside = rule.Outside(record.latitude, record.longitude);
    if (!outside || !seen_.emplace(record.offset, record.level).second) return std::nullopt;
    return outside;
  }

 private:
  std::set<std::pair<int64_t, int>> seen_;  // (offset, level)
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NEAR_MISS_H_
