#include "preview/near_miss.h"

#include <algorithm>
#include <cmath>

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

std::optional<double> NearMissDistance(const ZoneEntry& zone, double latitude,
                                       double longitude) {
  if (ZoneContains(zone, latitude, longitude)) return std::nullopt;
  if (!zone.isRectangle) {
    if (!(zone.range > 0)) return std::nullopt;
    const float d = ZoneDistance(static_cast<float>(latitude), static_cast<float>(longitude),
                                 zone.lat1, zone.lon1);
    const double beyond = static_cast<double>(d) - zone.range;
    // NaN (no distance) fails both tests.
    if (!(beyond >= 0 && beyond < kRangeMargin * zone.range)) return std::nullopt;
    return beyond;
  }
  const double north_south = 60 * Beyond(latitude, zone.lat1, zone.lat2);
  const double east_west = 60 * Beyond(longitude, zone.lon1, zone.lon2) *
                           std::abs(std::cos(latitude * kPi / 180));
  if (!(north_south < kEdgeMargin && east_west < kEdgeMargin)) return std::nullopt;
  return std::max(north_south, east_west);
}

}  // namespace zw::preview
