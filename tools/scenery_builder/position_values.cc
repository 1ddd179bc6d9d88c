/*
 * Converts degrees to the file's 24-bit position values. Each axis has its own factor, and both go
 * through RoundToValue, which rounds the product and throws when it leaves the 24-bit range.
 */
#include "scenery_builder/position_values.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "scenery_builder/record_bytes.h"

namespace zw {

namespace {

using record_bytes::kMax24;
using record_bytes::kMin24;

// The program's own divisors: position value = degrees × divisor.
constexpr double kLatitudeUnitsPerDegree = 55565.277778;
constexpr double kLongitudeUnitsPerDegree = 46603.377778;

int32_t RoundToValue(double degrees, double unitsPerDegree, const char* what) {
  const double v = std::round(degrees * unitsPerDegree);
  // Written as a negated test so that NaN, which fails both comparisons, throws too. It must come
  // before the cast, which is undefined for a double outside int32_t.
  if (!(v >= kMin24 && v <= kMax24)) {
    std::ostringstream m;
    m << what << " " << degrees << " does not fit a position field";
    throw std::invalid_argument(m.str());
  }
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t LatitudeValue(double degrees) {
  return RoundToValue(degrees, kLatitudeUnitsPerDegree, "latitude");
}

// The range is not symmetric: -180 gives -8388608 and fits, while 180 gives 8388608, one above the
// maximum, and throws.
int32_t LongitudeValue(double degrees) {
  return RoundToValue(degrees, kLongitudeUnitsPerDegree, "longitude");
}

RawPosition PositionAt(double latitudeDegrees, double longitudeDegrees) {
  return {LatitudeValue(latitudeDegrees), LongitudeValue(longitudeDegrees)};
}

}  // namespace zw
