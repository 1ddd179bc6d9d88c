#include "geo/zone.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geo/coordinates.h"
#include "geo/exact_math.h"

namespace zw {

namespace {
constexpr float kDegreesPerRadianSingle = 57.295778f;  // 57.2957763671875
constexpr double kDegreesPerRadian = 57.295778;
constexpr double kQuarterTurn = 0.7853981635;
constexpr double kPi = 3.141592654;
constexpr float kNotComputable = std::numeric_limits<float>::quiet_NaN();

// The Mercator latitude's tangent of a latitude in radians, and its log
// where the distance takes it.
struct Mercator {
  double tangent = 0, log = 0;
};
Mercator MercatorOf(float radians) {
  Mercator m;
  m.tangent = exact_math::Tan(static_cast<double>(radians) / 2 + kQuarterTurn);
  if (m.tangent > 0 && std::isfinite(m.tangent)) m.log = exact_math::Log(m.tangent);
  return m;
}

// The distance is asked of one centre many times in a row, and of one
// object for a zone and then for its near misses' reach: the centre's
// Mercator latitude and the last answer are kept.
struct DistanceMemo {
  uint32_t centreBits = 0;
  bool hasCentre = false;
  Mercator centre;
  uint32_t asked[4] = {};
  bool hasAnswer = false;
  float answer = 0;
};
thread_local DistanceMemo memo;

float Distance(float objectLatitude, float objectLongitude, float centreLatitude,
               float centreLongitude) {
  const float a = objectLatitude / kDegreesPerRadianSingle;
  const float b = centreLatitude / kDegreesPerRadianSingle;
  const float dLon = centreLongitude - objectLongitude;
  float d;
  if (a == b) {
    d = static_cast<float>(
        std::fabs(static_cast<double>(dLon / kDegreesPerRadianSingle) *
                  exact_math::Cos(static_cast<double>(a))) *
        60);
  } else {
    const Mercator object = MercatorOf(a);
    const uint32_t centreBits = std::bit_cast<uint32_t>(b);
    if (!memo.hasCentre || memo.centreBits != centreBits) {
      memo.centre = MercatorOf(b);
      memo.centreBits = centreBits;
      memo.hasCentre = true;
    }
    const double ta = object.tangent;
    const double tb = memo.centre.tangent;
    // Beyond the poles the Mercator latitude has no value: such an object
    // is outside every zone rather than at distance 0.
    if (!(ta > 0) || !(tb > 0) || !std::isfinite(ta) || !std::isfinite(tb))
      return kNotComputable;
    const double dPsi = memo.centre.log - object.log;
    if (!std::isfinite(dPsi)) return kNotComputable;
    const float c = static_cast<float>(
        exact_math::Atan(static_cast<double>(dLon) / (dPsi * 180) * kPi));
    d = static_cast<float>(
        std::fabs(static_cast<double>(b - a) / exact_math::Cos(static_cast<double>(c))) *
        60);
  }
  const double result = static_cast<double>(d) * kDegreesPerRadian;
  if (!std::isfinite(result)) return kNotComputable;
  return static_cast<float>(result);
}

}  // namespace

float ZoneDistance(float objectLatitude, float objectLongitude,
                   float centreLatitude, float centreLongitude) {
  const uint32_t asked[4] = {std::bit_cast<uint32_t>(objectLatitude),
                             std::bit_cast<uint32_t>(objectLongitude),
                             std::bit_cast<uint32_t>(centreLatitude),
                             std::bit_cast<uint32_t>(centreLongitude)};
  if (memo.hasAnswer && std::equal(asked, asked + 4, memo.asked)) return memo.answer;
  const float answer = Distance(objectLatitude, objectLongitude, centreLatitude, centreLongitude);
  std::copy(asked, asked + 4, memo.asked);
  memo.answer = answer;
  memo.hasAnswer = true;
  return answer;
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


// The longitude pre-test of a circle. For an object whose latitude in
// radians a differs from the centre's b by t = |b - a| >= kNear, ZoneDistance
// computes (step by step, Mercator latitude difference dPsi, course c)
//   X = dLon / (dPsi * 180) * pi,  c = fl32(atan X),  D = fl32(b - a) / cos c
// and returns about D * 60 * 57.295778. Bounds, for latitudes up to
// kMaxLatitude north and south and functions of the maths library within a
// few units in the last place:
// - dPsi: the Mercator latitude ln tan(x/2 + 0.7853981635) has the slope
//   1/cos(x + 2e-10), so the exact difference is at most t / cos M, with M
//   the largest |latitude| in radians of the band and the centre (plus the
//   2e-10); tan and log of arguments below kMaxLatitude add less than
//   kPsiError to the computed difference.
// - so |X| >= |dLon| (pi/180) / (t / cos M + kPsiError), up to 1e-15.
// - |cos c| <= 1 / |X| + 1e-7: the exact cos(atan X) is 1 / sqrt(1 + X^2),
//   and c differs from atan X by at most half a unit of a single near pi/2
//   (6e-8), by which cos changes at most as much.
// - D >= t (1 - 2^-24) / (1/|X| + 1e-7), which grows with t: at t = kNear it
//   is at least G kNear (1 - 2^-24) / (kNear / cos M + kPsiError + 1e-7 G),
//   G = |dLon| pi/180.
// That bound at or above range (1 + 1e-3) / (60 * 57.295778), the 1e-3 more
// than covering the roundings after D, puts the object outside; solved for
// |dLon| it gives the bound below. Objects within kNear of the centre's
// latitude (among them those at the same latitude) and all zones near the
// poles keep the full test.
constexpr double kNear = 1e-6;               // radians of latitude
constexpr double kMaxLatitude = 1.3962634;   // 80 degrees, in radians
constexpr double kPsiError = 1e-13;

// The least |dLon| in degrees (as ZoneDistance computes it, a single) of an
// object outside the circle whose latitude in radians differs from the
// centre's by kNear or more and lies in [aLow, aHigh]; false when there is
// no useful bound.
bool LongitudeBound(const ZoneEntry& zone, float aLow, float aHigh, double& bound) {
  if (!std::isfinite(zone.lat1) || !std::isfinite(zone.lon1) || !std::isfinite(zone.range) ||
      !(zone.range > 0))
    return false;
  const double b = LatitudeRadians(zone.lat1);
  const double m = std::max({std::fabs(static_cast<double>(aLow)),
                             std::fabs(static_cast<double>(aHigh)), std::fabs(b)}) +
                   1e-9;
  if (!(m <= kMaxLatitude)) return false;
  const double secant = 1 / exact_math::Cos(m) * (1 + 1e-12);
  const double least = zone.range * (1 + 1e-3) / (60 * kDegreesPerRadian);
  const double near = kNear * (1 - 1e-12);
  const double denominator = (1 - 0x1p-24) * near - 1e-7 * least;
  if (!(denominator > 0)) return false;
  const double g = least * (near * secant + kPsiError) / denominator * (1 + 1e-12);
  bound = g / (kPi / 180) * (1 + 1e-12);
  return bound < 360;  // a difference of longitudes can hardly exceed 360
}

}  // namespace

ZoneThresholds::ZoneThresholds(const ZoneEntry& zone)
    : zone_(zone), rectangle_(zone.isRectangle) {
  Find(zone);
  if (!rectangle_) {
    FindLongitudes(zone);
    // Below the band every latitude is outside, the farther the surer (the
    // test is monotonic in it), and likewise above.
    if (latLow_ <= latHigh_) {
      if (latLow_ > kMinValue) outsideBelow_ = LatitudeToDegrees(Value(latLow_ - 1));
      if (latHigh_ < kMaxValue) outsideAbove_ = LatitudeToDegrees(Value(latHigh_ + 1));
    }
  }
  Interval(latLow_, latHigh_, latBase_, latSpan_);
  Interval(lonLow_, lonHigh_, lonBase_, lonSpan_);
  Interval(nearLow_, nearHigh_, nearBase_, nearSpan_);
}

void ZoneThresholds::FindLongitudes(const ZoneEntry& zone) {
  // Without a bound every longitude gets the full test.
  lonLow_ = kMinValue;
  lonHigh_ = kMaxValue;
  if (latLow_ > latHigh_) return;
  auto radians = [](int64_t v) {
    return LatitudeRadians(static_cast<float>(LatitudeToDegrees(Value(v))));
  };
  latRadiansLow_ = radians(latLow_);
  latRadiansHigh_ = radians(latHigh_);
  if (!LongitudeBound(zone, latRadiansLow_, latRadiansHigh_, longitudeBound_)) return;
  hasLongitudeBound_ = true;
  centreRadians_ = LatitudeRadians(zone.lat1);
  const double bound = longitudeBound_;
  // The object latitude in radians and the difference of longitudes
  // (centre minus object, a single as ZoneDistance has it) are monotonic in
  // the values: each border is found by bisection.
  nearLow_ = FirstTrue(kMinValue, kMaxValue,
                       [&](int64_t v) { return !FarBelowCentre(radians(v)); });
  nearHigh_ = FirstTrue(kMinValue, kMaxValue,
                        [&](int64_t v) { return FarAboveCentre(radians(v)); }) - 1;
  auto dLon = [&](int64_t w) { return LongitudeDifference(LongitudeToDegrees(Value(w))); };
  lonLow_ = FirstTrue(kMinValue, kMaxValue, [&](int64_t w) { return dLon(w) < bound; });
  lonHigh_ = FirstTrue(kMinValue, kMaxValue,
                       [&](int64_t w) { return !(dLon(w) > -bound); }) - 1;
}

bool ZoneThresholds::FarBelowCentre(float latitudeRadians) const {
  return !(latitudeRadians - centreRadians_ > -kNear);
}
bool ZoneThresholds::FarAboveCentre(float latitudeRadians) const {
  return latitudeRadians - centreRadians_ >= kNear;
}

float ZoneThresholds::LongitudeDifference(double longitude) const {
  return zone_.lon1 - static_cast<float>(longitude);
}

bool ZoneThresholds::MayContain(double latitude, double longitude) const {
  if (!hasLongitudeBound_) return true;
  // The conditions of LongitudeBound, and the near interval's, on this
  // latitude as ZoneDistance takes it.
  const float a = LatitudeRadians(static_cast<float>(latitude));
  if (!(latRadiansLow_ <= a && a <= latRadiansHigh_)) return true;
  if (!FarBelowCentre(a) && !FarAboveCentre(a)) return true;
  const float dLon = LongitudeDifference(longitude);
  return dLon < longitudeBound_ && dLon > -longitudeBound_;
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

bool ZoneThresholds::LatitudeMayHoldNear(double latitude) const {
  if (rectangle_) return zone_.lat1 <= latitude && latitude <= zone_.lat2;
  return !OutsideByLatitude(zone_, static_cast<float>(latitude));
}

}  // namespace zw
