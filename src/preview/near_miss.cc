#include "preview/near_miss.h"

#include <algorithm>
#include <cmath>

#include "geo/exact_math.h"
#include "geo/zone.h"

namespace zw::preview {

namespace {

constexpr double kRangeMargin = 0.1;  // of the range, beyond a circle
constexpr double kEdgeMargin = 1.0;   // nautical miles, beyond a rectangle
constexpr double kPi = 3.14159265358979323846;

// How far v lies beyond [low, high], 0 inside.
double Beyond(double v, double low, double high) {
  return v < low ? low - v : v > high ? v - high : 0.0;
}

}  // namespace

NearMisses::NearMisses(const ZoneEntry& zone) : zone_(zone) {
  // reach_ stays 0 (nothing is near) for a range that holds nothing.
  if (zone.isRectangle || !(zone.range > 0)) return;
  reach_ = (1 + kRangeMargin) * zone.range * 1.001 + 0.01;
  const double farthest = std::abs(static_cast<double>(zone.lat1)) + reach_ / 60;
  leastCosine_ = farthest < 90 ? exact_math::Cos(farthest * kPi / 180) : 0;
}

ZoneEntry NearMisses::Reach() const {
  ZoneEntry reach = zone_;
  if (!zone_.isRectangle) {
    reach.range = static_cast<float>(reach_);
    return reach;
  }
  // A margin of a thousandth of a mile and more than a single's rounding.
  const double northSouth = kEdgeMargin * 1.001 / 60 + 1e-5;
  reach.lat1 = static_cast<float>(zone_.lat1 - northSouth);
  reach.lat2 = static_cast<float>(zone_.lat2 + northSouth);
  const double farthest =
      std::max(std::abs(static_cast<double>(reach.lat1)), std::abs(static_cast<double>(reach.lat2)));
  if (farthest >= 89.9) {
    reach.lon1 = -1000;
    reach.lon2 = 1000;
  } else {
    const double eastWest = kEdgeMargin * 1.001 / (60 * exact_math::Cos(farthest * kPi / 180)) + 1e-5;
    reach.lon1 = static_cast<float>(zone_.lon1 - eastWest);
    reach.lon2 = static_cast<float>(zone_.lon2 + eastWest);
  }
  return reach;
}

std::optional<double> NearMisses::Outside(double latitude, double longitude) const {
  // The tests are written so that NaN (a cell without a place) fails them:
  // it lies nowhere, so near nothing.
  const ZoneEntry& zone = zone_;
  if (!zone.isRectangle) {
    // The walks meet every record of a section, and most lie far from the
    // zone. The rhumb-line distance is never less than the difference of
    // latitude, nor than the difference of longitude times the least cosine
    // of latitude on the way: a record beyond either is no near miss. (A
    // range that holds nothing has no reach.)
    if (!(60 * std::abs(latitude - zone.lat1) <= reach_)) return std::nullopt;
    if (!(60 * std::abs(longitude - zone.lon1) * leastCosine_ <= reach_)) return std::nullopt;
    // As ZoneContains decides: inside when the distance is below the range.
    const float d = ZoneDistance(static_cast<float>(latitude), static_cast<float>(longitude),
                                 zone.lat1, zone.lon1);
    const double beyond = static_cast<double>(d) - zone.range;
    // NaN (no distance) fails both tests.
    if (!(beyond >= 0 && beyond < kRangeMargin * zone.range)) return std::nullopt;
    return beyond;
  }
  const double north_south = 60 * Beyond(latitude, zone.lat1, zone.lat2);
  if (!(north_south < kEdgeMargin) || std::isnan(latitude) || std::isnan(longitude))
    return std::nullopt;
  const double west_east = Beyond(longitude, zone.lon1, zone.lon2);
  if (north_south == 0 && west_east == 0) return std::nullopt;  // inside
  const double east_west = 60 * west_east * std::abs(exact_math::Cos(latitude * kPi / 180));
  if (!(east_west < kEdgeMargin)) return std::nullopt;
  return std::max(north_south, east_west);
}

}  // namespace zw::preview
