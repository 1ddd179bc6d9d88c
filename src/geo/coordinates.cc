#include "geo/coordinates.h"

#include "geo/exact_math.h"

namespace zw {

namespace {
// The divisors are the program's own decimal constants, not the exact ratios.
constexpr double kLatitudeUnitsPerDegree = 55565.277778;
constexpr double kLongitudeUnitsPerDegree = 46603.377778;
// The single-precision 1.4086405 and 1.4061556, widened to double.
constexpr double kBandStep = 1.4086405038833618;
constexpr double kTexColumnWidth = 1.4061555862426758;
constexpr double kPi = 3.141592654;
}  // namespace

double LatitudeToDegrees(int32_t value) {
  return static_cast<double>(value) / kLatitudeUnitsPerDegree;
}

double LongitudeToDegrees(int32_t value) {
  return static_cast<double>(value) / kLongitudeUnitsPerDegree;
}

LatitudeBands BuildLatitudeBandTable() {
  LatitudeBands bands;
  bands.table[0] = 0;
  double t = kBandStep;
  bands.table[1] = t;
  for (int i = 2; i <= 256; ++i) {
    t = exact_math::Cos(t * kPi / 180) * kBandStep + t;
    bands.table[i] = t;
  }
  bands.texColumnWidth = kTexColumnWidth;
  return bands;
}

}  // namespace zw
