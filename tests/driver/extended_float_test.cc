#include "driver/extended_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace zw {
namespace {

using X = ExtendedFloat;

X Parts(uint64_t significand, int exponent) {
  return X::FromParts(false, significand, exponent);
}

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr uint64_t kAllOnes = ~uint64_t{0};

// Results a few units of the last bit apart, built so that each case is
// decided by the rounding rule: below, above or exactly at half an ulp.
TEST(ExtendedFloatTest, RoundsToNearestTiesToEven) {
  // 2^64 - 1 is exact; adding a half makes a tie that goes to the even 2^64.
  EXPECT_EQ(Parts(kAllOnes, 0) + Parts(1, -1), Parts(1, 64));
  // 2^64 - 2 plus a half: a tie that stays on the even 2^64 - 2.
  EXPECT_EQ(Parts(kAllOnes - 1, 0) + Parts(1, -1), Parts(kAllOnes - 1, 0));
  // Just above the half goes up, just below goes down.
  EXPECT_EQ(Parts(kAllOnes - 1, 0) + Parts(kTop + 1, -64), Parts(kAllOnes, 0));
  EXPECT_EQ(Parts(kAllOnes - 1, 0) + Parts(kAllOnes, -65), Parts(kAllOnes - 1, 0));

  // Subtracting from 2^64, where the ulp below is half the ulp above: a
  // tail far below the last bit must still borrow.
  const X two64 = Parts(1, 64);
  EXPECT_EQ(two64 - Parts(1, -70), two64);
  EXPECT_EQ(two64 - Parts(1, -1), two64);  // tie between 2^64 - 1 and 2^64
  EXPECT_EQ(two64 - (Parts(1, -1) + Parts(1, -60)), Parts(kAllOnes, 0));
  // Half plus 2^-64: the 2^-64 falls below the aligned bits.
  EXPECT_EQ(two64 - Parts(kTop + 1, -64), Parts(kAllOnes, 0));
  EXPECT_EQ(two64 - Parts(1, -200), two64);
  EXPECT_EQ(Parts(kAllOnes, 0) - Parts(1, -200), Parts(kAllOnes, 0));
  EXPECT_EQ(Parts(kTop, 0) - Parts(1, -200), Parts(kTop, 0));
  // Below 2^63 the ulp is a half: a quarter is a tie, a bit more is not.
  EXPECT_EQ(Parts(kTop, 0) - Parts(1, -2), Parts(kTop, 0));
  EXPECT_EQ(Parts(kTop, 0) - (Parts(1, -2) + Parts(1, -60)), Parts(kAllOnes, -1));

  // (2^32 + 1)^2 = 2^64 + 2^33 + 1: a tie, to even.
  const X a = Parts((uint64_t{1} << 32) + 1, 0);
  EXPECT_EQ(a * a, Parts((uint64_t{1} << 63) + (uint64_t{1} << 32), 1));
  // (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3: a tie, up to even.
  const X b = Parts((uint64_t{1} << 32) + 3, 0);
  EXPECT_EQ(a * b, Parts((uint64_t{1} << 63) + (uint64_t{1} << 33) + 2, 1));

  // 1/3 = 0.0101...: the bits after the 64th are 1010..., so it rounds up.
  EXPECT_EQ(X::FromInteger(1) / X::FromInteger(3),
            Parts(0xAAAAAAAAAAAAAAABu, -65));
  // 7/5 = 1.0110011...: the quotient of the significands has 65 bits.
  EXPECT_EQ(X::FromInteger(7) / X::FromInteger(5),
            Parts(0xB333333333333333u, -63));
}

TEST(ExtendedFloatTest, SignsZeroAndFloor) {
  const X seven = X::FromInteger(7);
  const X half = X::FromFloat(0.5f);
  EXPECT_TRUE((seven - seven).IsZero());
  EXPECT_EQ(seven - seven, X());
  EXPECT_TRUE((seven * X()).IsZero());
  EXPECT_TRUE((half - seven).negative());
  EXPECT_EQ((half - seven).Floor(), -7);
  EXPECT_EQ((seven + half).Floor(), 7);
  EXPECT_EQ(X::FromInteger(-7).Floor(), -7);
  EXPECT_EQ(X::FromFloat(-0.25f).Floor(), -1);
  EXPECT_EQ(X::FromFloat(1e-30f).Floor(), 0);
  EXPECT_EQ(X::FromFloat(-1e-30f).Floor(), -1);
  EXPECT_EQ(X::FromFloat(16777216.0f).Floor(), 16777216);
  EXPECT_EQ((X::FromInteger(-3) / X::FromInteger(2)).Floor(), -2);
  EXPECT_EQ((X::FromInteger(-3) * X::FromInteger(-5)).Floor(), 15);
}

long double ToLongDouble(const X& x) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(x.significand()), x.exponent());
  return x.negative() ? -magnitude : magnitude;
}

// Where long double is the double-extended format, it is the reference.
TEST(ExtendedFloatTest, AgreesWithLongDoubleOnRandomOperands) {
  if (std::numeric_limits<long double>::digits != 64)
    GTEST_SKIP() << "long double has no 64-bit significand here";
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> far(-140, 140);
  std::uniform_int_distribution<int> near(-2, 2);
  auto significand = [&] {
    // Mostly full significands; some short ones, so that results are exact
    // or land on ties.
    uint64_t bits = random() | kTop;
    if (random() % 4 == 0) bits &= ~uint64_t{0} << (random() % 64);
    return bits;
  };
  for (int i = 0; i < 1000000; ++i) {
    const X a = X::FromParts(random() % 2 != 0, significand(), far(random) - 63);
    X b;
    switch (random() % 3) {
      case 0:  // anywhere
        b = X::FromParts(random() % 2 != 0, significand(), far(random) - 63);
        break;
      case 1:  // close exponents
        b = X::FromParts(random() % 2 != 0, significand(),
                         a.exponent() + near(random));
        break;
      default:  // nearly equal: cancellation
        b = X::FromParts(random() % 2 != 0,
                         a.significand() ^ ((random() >> 1) >> (random() % 64)),
                         a.exponent());
        break;
    }
    const long double la = ToLongDouble(a);
    const long double lb = ToLongDouble(b);
    volatile long double sum = la + lb;
    volatile long double difference = la - lb;
    volatile long double product = la * lb;
    volatile long double quotient = la / lb;
    ASSERT_EQ(ToLongDouble(a + b), sum) << i;
    ASSERT_EQ(ToLongDouble(a - b), difference) << i;
    ASSERT_EQ(ToLongDouble(a * b), product) << i;
    ASSERT_EQ(ToLongDouble(a / b), quotient) << i;
  }
}

}  // namespace
}  // namespace zw
