#include "geo/zone.h"

#include <cmath>
#include <limits>

namespace zw {

namespace {
constexpr float kDegreesPerRadianSingle = 57.295778f;  // 57.2957763671875
constexpr double kDegreesPerRadian = 57.295778;
constexpr double kQuarterTurn = 0.7853981635;
constexpr double kPi = 3.141592654;
constexpr float kNotComputable = std::numeric_limits<float>::quiet_NaN();
}  // namespace

float ZoneDistance(float objectLatitude, float objectLongitude,
                   float centreLatitude, float centreLongitude) {
  const float a = objectLatitude / kDegreesPerRadianSingle;
  const float b = centreLatitude / kDegreesPerRadianSingle;
  const float dLon = centreLongitude - objectLongitude;
  float d;
  if (a == b) {
    d = static_cast<float>(
        std::fabs(static_cast<double>(dLon / kDegreesPerRadianSingle) *
                  std::cos(static_cast<double>(a))) *
        60);
  } else {
    const double ta = std::tan(static_cast<double>(a) / 2 + kQuarterTurn);
    const double tb = std::tan(static_cast<double>(b) / 2 + kQuarterTurn);
    // Beyond the poles the Mercator latitude has no value: such an object
    // is outside every zone rather than at distance 0.
    if (!(ta > 0) || !(tb > 0) || !std::isfinite(ta) || !std::isfinite(tb))
      return kNotComputable;
    const double dPsi = std::log(tb) - std::log(ta);
    if (!std::isfinite(dPsi)) return kNotComputable;
    const float c = static_cast<float>(
        std::atan(static_cast<double>(dLon) / (dPsi * 180) * kPi));
    d = static_cast<float>(
        std::fabs(static_cast<double>(b - a) / std::cos(static_cast<double>(c))) *
        60);
  }
  const double result = static_cast<double>(d) * kDegreesPerRadian;
  if (!std::isfinite(result)) return kNotComputable;
  return static_cast<float>(result);
}

bool ZoneContains(const ZoneEntry& zone, double latitude, double longitude) {
  if (zone.isRectangle) {
    return zone.lat1 <= latitude && latitude <= zone.lat2 &&
           zone.lon1 <= longitude && longitude <= zone.lon2;
  }
  const float distance =
      ZoneDistance(static_cast<float>(latitude), static_cast<float>(longitude),
                   zone.lat1, zone.lon1);
  // NaN compares false: a distance that cannot be computed is outside.
  return distance < zone.range;
}

}  // namespace zw
