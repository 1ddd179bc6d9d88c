#include "geo/zone.h"

#include <cmath>
#include <limits>

#include "geo/coordinates.h"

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

namespace {

// The smallest v in [low, high] for which pred(v) holds, or high + 1 when it
// holds nowhere; pred must be false up to some point and true from there on.
template <typename Pred>
int64_t FirstTrue(int64_t low, int64_t high, Pred pred) {
  while (low <= high) {  // pred is false below low and true above high
    const int64_t mid = low + (high - low) / 2;
    if (pred(mid)) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

constexpr int64_t kMinValue = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();

int32_t Value(int64_t v) { return static_cast<int32_t>(v); }

// The object latitude in radians as ZoneDistance computes it.
float LatitudeRadians(float latitude) { return latitude / kDegreesPerRadianSingle; }

// Whether an object at this latitude (degrees, as the single that ZoneContains
// passes on) lies outside a centre-and-range zone whatever its longitude.
//
// When the object's latitude in radians a differs from the centre's b,
// ZoneDistance returns NaN (outside) or
//   fl32(fl64(d) * 57.295778),  d = fl32(|fl64(fl64(b - a) / cos c)| * 60)
// with c the course. |cos c| <= 1, so the quotient is at least |b - a| in
// magnitude, and rounding keeps that order (|b - a| is a double itself); every
// later step is a product with a positive constant and a rounding, which
// keep it too. The distance is therefore at least
//   F = fl32(fl64(fl32(|b - a| * 60)) * 57.295778),
// the same steps with cos c = 1, and F >= range puts the object outside.
// F grows with |b - a|: below the centre's latitude the test is true up to
// some latitude and false above it, above the centre false and then true.
bool OutsideByLatitude(const ZoneEntry& zone, float latitude) {
  const float a = LatitudeRadians(latitude);
  const float b = LatitudeRadians(zone.lat1);
  if (a == b) return false;
  const float d = static_cast<float>(std::fabs(static_cast<double>(b - a)) * 60);
  const float lower = static_cast<float>(static_cast<double>(d) * kDegreesPerRadian);
  return lower >= zone.range;  // false when either is NaN
}

}  // namespace

ZoneThresholds::ZoneThresholds(const ZoneEntry& zone)
    : zone_(zone), rectangle_(zone.isRectangle) {
  Find(zone);
  Interval(latLow_, latHigh_, latBase_, latSpan_);
  Interval(lonLow_, lonHigh_, lonBase_, lonSpan_);
}

void ZoneThresholds::Find(const ZoneEntry& zone) {
  // LatitudeToDegrees and LongitudeToDegrees divide by a positive constant,
  // so they never decrease as the value grows: each border test changes its
  // answer once, at a value found by bisection.
  if (rectangle_) {
    latLow_ = FirstTrue(kMinValue, kMaxValue, [&](int64_t v) {
      return zone.lat1 <= LatitudeToDegrees(Value(v));
    });
    latHigh_ = FirstTrue(kMinValue, kMaxValue, [&](int64_t v) {
                 return !(LatitudeToDegrees(Value(v)) <= zone.lat2);
               }) - 1;
    lonLow_ = FirstTrue(kMinValue, kMaxValue, [&](int64_t v) {
      return zone.lon1 <= LongitudeToDegrees(Value(v));
    });
    lonHigh_ = FirstTrue(kMinValue, kMaxValue, [&](int64_t v) {
                 return !(LongitudeToDegrees(Value(v)) <= zone.lon2);
               }) - 1;
  } else {
    // The object latitude in radians never decreases with the value either;
    // split at the first value whose latitude is not below the centre's.
    auto outside = [&](int64_t v) {
      return OutsideByLatitude(zone, static_cast<float>(LatitudeToDegrees(Value(v))));
    };
    const float b = LatitudeRadians(zone.lat1);
    const int64_t split = FirstTrue(kMinValue, kMaxValue, [&](int64_t v) {
      return LatitudeRadians(static_cast<float>(LatitudeToDegrees(Value(v)))) >= b;
    });
    latHigh_ = FirstTrue(split, kMaxValue, outside) - 1;
    latLow_ = FirstTrue(kMinValue, split - 1, [&](int64_t v) { return !outside(v); });
  }
}

bool ZoneThresholds::ContainsInBand(int32_t latitudeValue, int32_t longitudeValue) const {
  return ZoneContains(zone_, LatitudeToDegrees(latitudeValue),
                      LongitudeToDegrees(longitudeValue));
}

bool ZoneThresholds::LatitudeMayHold(double latitude) const {
  if (rectangle_) return zone_.lat1 <= latitude && latitude <= zone_.lat2;
  return !OutsideByLatitude(zone_, static_cast<float>(latitude));
}

}  // namespace zw
