/*
 * Pins the integer-to-degree conversions and the latitude band table to fixed reference numbers,
 * comparing exactly where the very digits of a constant matter and within a tolerance elsewhere.
 */
#include "geo/coordinates.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(CoordinatesTest, ReferenceValues) {
  struct Case {
    double (*convert)(int32_t);
    int32_t value;
    double degrees;
    // At 0, as for value 0, EXPECT_NEAR accepts only the exact result.
    double tolerance;
  } cases[] = {
      {LatitudeToDegrees, 5000875, 89.99999999964, 1e-11},
      {LatitudeToDegrees, -5000875, -89.99999999964, 1e-11},
      {LatitudeToDegrees, 0, 0, 0},
      {LatitudeToDegrees, 1, 1.7996850551e-5, 1e-15},
      {LongitudeToDegrees, 8388608, 179.9999999991, 1e-10},
      {LongitudeToDegrees, -8388608, -179.9999999991, 1e-10},
      {LongitudeToDegrees, 4194304, 89.99999999957, 1e-11},
      {LongitudeToDegrees, 0, 0, 0},
      {LongitudeToDegrees, 1, 2.1457672119e-5, 1e-15},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.convert(c.value), c.degrees, c.tolerance) << c.value;
  // The divisors are the rounded decimal constants, not the exact ratios.
  EXPECT_EQ(LatitudeToDegrees(5000875), 5000875 / 55565.277778);
  // Exactly 90 would need the divisor 5000875 / 90 = 55565.27777..., a little under the rounded
  // constant, so the quotient ends about 3.6e-10 short.
  EXPECT_NE(LatitudeToDegrees(5000875), 90.0);
}

TEST(LatitudeBandTableTest, ReferenceValues) {
  const LatitudeBands bands = BuildLatitudeBandTable();
  EXPECT_EQ(bands.table[0], 0.0);
  EXPECT_EQ(bands.table[1], 1.4086405038833618);
  struct Case {
    int index;
    double value;
  } cases[] = {{2, 2.816855},    {10, 13.966453},  {64, 66.833725},
               {128, 85.225733}, {255, 89.797604}, {256, 89.802580}};
  // The references have six decimals; 5e-7 is half a unit of the last one.
  for (const Case& c : cases) EXPECT_NEAR(bands.table[c.index], c.value, 5e-7) << c.index;
  for (int i = 1; i <= 256; ++i) {
    EXPECT_GT(bands.table[i], bands.table[i - 1]) << i;
    EXPECT_LT(bands.table[i], 90.0);
  }
  EXPECT_EQ(bands.texColumnWidth, 1.4061555862426758);
  // The width is a float widened to double, so the double literal 1.4061556 would not compare
  // equal.
  EXPECT_EQ(bands.texColumnWidth, static_cast<double>(1.4061556f));
}

}  // namespace
}  // namespace zw
