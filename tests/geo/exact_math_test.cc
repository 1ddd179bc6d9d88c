/*
 * Holds Cos, Tan, Log and Atan to their last bit in three ways: against a table of correctly
 * rounded values, against the C library, and against the double-double evaluation. The table
 * settles which result is right; the other two comparisons reach millions of sampled arguments and
 * the close neighbours of places where an approximation switches. Random arguments come from fixed
 * seeds, so a failure repeats with the same standard library. Signed zeros, infinities, NaN and
 * the largest arguments of Cos and Tan are checked last.
 */
#include "geo/exact_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <random>

namespace zw::exact_math {
namespace {

// The distance in units in the last place between two finite doubles.
int64_t UlpsApart(double a, double b) {
  // Maps doubles to integers so that neighbours differ by 1, also across zero. Negative doubles
  // have the sign bit set and their bits grow with magnitude, so they are mirrored: -0.0 becomes
  // 0, like +0.0, and the smallest negative subnormal becomes -1, which puts it 2 away from the
  // smallest positive one.
  auto order = [](double x) {
    const int64_t i = std::bit_cast<int64_t>(x);
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t d = order(a) - order(b);
  return d < 0 ? -d : d;
}

struct Case {
  const char* name;
  double (*f)(double);
  double x;
  double correctlyRounded;
};

// Arguments the decision meets (latitudes halved and turned by a quarter,
// courses, secants near the thresholds' limit) and the hard places of each
// reduction: next to multiples of pi/2, to 1 and sqrt(2), to the atan
// table's eighths, subnormals. The values were rounded from 300-bit
// evaluations.
TEST(ExactMath, CorrectlyRoundedAtKnownArguments) {
  // Hexadecimal literals give each double exactly, with no decimal rounding. Example:
  // 0x1.921fb54442d18p+0 is the double nearest pi/2 but lies slightly below it, so its cosine is
  // the gap, 0x1.1a62633145c07p-54 (about 6.1e-17), not 0. A reduction that held pi/2 in a single
  // double would lose that result entirely.
  static const Case kCases[] = {
      {"Cos", Cos, 0x1.0000000000000p-1, 0x1.c1528065b7d50p-1},
      {"Cos", Cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      {"Cos", Cos, 0x1.921fb54442d18p+1, -0x1.0000000000000p+0},
      {"Cos", Cos, 0x1.2d97c7f3321d2p+2, -0x1.a79394c9e8a0ap-53},
      {"Cos", Cos, 0x1.12e0be826d695p-30, 0x1.0000000000000p+0},
      {"Cos", Cos, 0x1.921fb54442d18p-1, 0x1.6a09e667f3bcdp-1},
      {"Cos", Cos, 0x1.921fb54442d1ep-1, 0x1.6a09e667f3bc9p-1},
      {"Cos", Cos, 0x1.657184b031135p+0, 0x1.63a1a7d306f0fp-3},
      {"Cos", Cos, 0x1.6000000000000p+4, -0x1.fffadd8d4acdap-1},
      {"Cos", Cos, 0x1.6300000000000p+8, -0x1.fffffffc18e4cp-1},
      {"Cos", Cos, 0x1.5100000000000p+9, -0x1.06312cf2428b4p-3},
      {"Cos", Cos, -0x1.0020000000000p+9, -0x1.f895be18027c3p-1},
      {"Cos", Cos, 0x1.e848000000000p+19, 0x1.df9df9906d32cp-1},
      {"Cos", Cos, 0x1.4000000000000p+24, 0x1.cc4899288c150p-1},
      {"Tan", Tan, 0x1.5555555555555p-3, 0x1.588783073dd12p-3},
      {"Tan", Tan, 0x1.921fb54524550p-1, 0x1.00000000e1838p+0},
      {"Tan", Tan, 0x1.38c353e142698p+0, 0x1.5fad5622c837dp+1},
      {"Tan", Tan, 0x1.921fb4d12d84ap+0, 0x1.1cbbadd13289ep+25},
      {"Tan", Tan, 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53},
      {"Tan", Tan, 0x1.921fb53ff74e8p+0, 0x1.dcd64b8037ee3p+29},
      {"Tan", Tan, 0x1.2d97c7f3321d2p+1, -0x1.0000000000001p+0},
      {"Tan", Tan, -0x1.3333333333333p-2, -0x1.3cc2a44e29998p-2},
      {"Tan", Tan, 0x1.4f8b588e368f1p-17, 0x1.4f8b588e6698ep-17},
      {"Tan", Tan, 0x1.5400000000000p+7, 0x1.7a6f162e463ffp-2},
      {"Tan", Tan, 0x1.921fb53c8d4f1p+1, -0x1.ed609d1a62633p-29},
      {"Tan", Tan, 0x1.8000000000000p+25, 0x1.faf06fdc40ccap-2},
      {"Log", Log, 0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
      {"Log", Log, 0x1.fffffffffffffp-1, -0x1.0000000000000p-53},
      {"Log", Log, 0x1.0000000000000p+1, 0x1.62e42fefa39efp-1},
      {"Log", Log, 0x1.0000000000000p-1, -0x1.62e42fefa39efp-1},
      {"Log", Log, 0x1.6a09e667f3bcdp+0, 0x1.62e42fefa39f0p-2},
      {"Log", Log, 0x1.6a09e667f3bccp-1, -0x1.62e42fefa39f1p-2},
      {"Log", Log, 0x1.4000000000000p+3, 0x1.26bb1bbb55516p+1},
      {"Log", Log, 0x1.56e1fc2f8f359p-997, -0x1.5963447f87fb5p+9},
      {"Log", Log, 0x1.7e43c8800759cp+996, 0x1.5963447f87fb5p+9},
      {"Log", Log, 0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
      {"Log", Log, 0x0.0120000000000p-1022, -0x1.64e972b3d3fefp+9},
      {"Log", Log, 0x1.000001ad7f29bp+0, 0x1.ad7f2847b6492p-24},
      {"Log", Log, 0x1.ddb3d742c2656p+1, 0x1.5124271980435p+0},
      {"Log", Log, 0x1.126145e9ecd56p-2, -0x1.5124271980435p+0},
      {"Atan", Atan, 0x1.0000000000000p+0, 0x1.921fb54442d18p-1},
      {"Atan", Atan, -0x1.0000000000000p+0, -0x1.921fb54442d18p-1},
      {"Atan", Atan, 0x1.0000000000000p-4, 0x1.ff55bb72cfdeap-5},
      {"Atan", Atan, 0x1.e000000000000p-1, 0x1.819d0b7158a4dp-1},
      {"Atan", Atan, 0x1.0000000000001p+0, 0x1.921fb54442d19p-1},
      {"Atan", Atan, 0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27},
      {"Atan", Atan, 0x1.8000000000000p+1, 0x1.3fc176b7a8560p+0},
      {"Atan", Atan, -0x1.1800000000000p+4, -0x1.8382dca698943p+0},
      {"Atan", Atan, 0x1.2a05f20000000p+33, 0x1.921fb543d4de0p+0},
      {"Atan", Atan, 0x1.6345785d8a000p+56, 0x1.921fb54442d18p+0},
      {"Atan", Atan, 0x1.fffffffffffffp-1, 0x1.921fb54442d18p-1},
      {"Atan", Atan, 0x1.c00000000465ep-2, 0x1.a64eec3cc5f0dp-2},
      {"Atan", Atan, 0x1.e240c9fbe76c9p+16, 0x1.921f2d5f068d7p+0},
  };
  for (const Case& c : kCases) {
    // Compared without tolerance: one unit in the last place is a failure. The argument is printed
    // in hexadecimal so that it can be copied back into the table unchanged.
    EXPECT_EQ(c.f(c.x), c.correctlyRounded) << c.name << "(" << std::hexfloat << c.x << ")";
  }
}

// Against the C library over the ranges the decision meets: never more than
// one unit apart from glibc's (where they differ, the C library is the one
// off, as the table above shows for this implementation); other libraries
// promise less, and only their table is printed.
TEST(ExactMath, WithinOneUnitOfTheCLibrary) {
  struct Range {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    double low, high;
    bool logarithmic;
  };
  // The lambdas pick the double overload of each library function and convert to plain function
  // pointers.
  static const Range kRanges[] = {
      {"Cos", Cos, [](double x) { return std::cos(x); }, -1.6, 1.6, false},
      {"Cos", Cos, [](double x) { return std::cos(x); }, -700, 700, false},
      {"Tan", Tan, [](double x) { return std::tan(x); }, 0, 1.5707963, false},
      {"Tan", Tan, [](double x) { return std::tan(x); }, -200, 200, false},
      {"Log", Log, [](double x) { return std::log(x); }, 0.5, 2, false},
      {"Log", Log, [](double x) { return std::log(x); }, 1e-12, 1e12, true},
      {"Atan", Atan, [](double x) { return std::atan(x); }, -20, 20, false},
      {"Atan", Atan, [](double x) { return std::atan(x); }, 1e-10, 1e10, true},
  };
  // One generator serves all ranges in turn, so adding, removing or reordering a range changes the
  // arguments drawn for those after it.
  std::mt19937_64 rng(25);
  for (const Range& r : kRanges) {
    // For a logarithmic range the exponent is drawn evenly and undone with exp below. Drawn evenly
    // by value, 1e-12 to 1e12 would put about 90% of the samples above 1e11; this way each of its
    // 24 decades gets an equal share.
    std::uniform_real_distribution<double> pick(r.logarithmic ? std::log(r.low) : r.low,
                                                r.logarithmic ? std::log(r.high) : r.high);
    constexpr int kSamples = 200000;
    int apart[3] = {0, 0, 0};
    for (int i = 0; i < kSamples; ++i) {
      const double x = r.logarithmic ? std::exp(pick(rng)) : pick(rng);
      const int64_t d = UlpsApart(r.ours(x), r.library(x));
#if defined(__GLIBC__)
      // ASSERT ends the whole test at the first miss, so neither this range's summary nor the
      // later ranges follow.
      ASSERT_LE(d, 1) << r.name << "(" << std::hexfloat << x << ")";
#endif
      // Slot 2 collects every distance above 1: d = 5 counts there, d = 1 in slot 1.
      ++apart[d > 1 ? 2 : d];
    }
    std::printf("%-4s [%g, %g]: %d equal, %d one unit apart, %d more\n", r.name, r.low,
                r.high, apart[0], apart[1], apart[2]);
  }
}

// The fast evaluation against the double-double one it falls back on, over
// the ranges the decision meets and at the places where the fast one's
// tables and reductions switch: the same bits everywhere (where the two
// could differ, the double-double one would be the one off by a unit).
TEST(ExactMath, FastEvaluationMatchesDoubleDouble) {
  struct Function {
    const char* name;
    double (*fast)(double);
    double (*doubleDouble)(double);
  };
  const Function kCos{"Cos", Cos, double_double::Cos};
  const Function kTan{"Tan", Tan, double_double::Tan};
  const Function kLog{"Log", Log, double_double::Log};
  const Function kAtan{"Atan", Atan, double_double::Atan};
  auto expectSame = [](const Function& f, double x) {
    const double a = f.fast(x);
    const double b = f.doubleDouble(x);
    // Bits are compared because == would accept +0 for -0 and would reject two equal NaNs, which
    // do occur: the negated arguments given to Log have no logarithm.
    EXPECT_TRUE(std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b))
        << f.name << "(" << std::hexfloat << x << "): " << a << " vs " << b;
  };

  struct Range {
    // A reference, so the functions must be named objects that outlive the table, as kCos to kAtan
    // do.
    const Function& f;
    double low, high;
    bool logarithmic;
  };
  // The narrow ranges crowd samples where results are close to zero or the argument is tiny;
  // 1e-320 to 1e-308 lies wholly among the subnormals, which end at about 2.2e-308.
  const Range kRanges[] = {
      {kCos, -7, 7, false},
      {kCos, -0.02, 0.02, false},
      {kCos, -1e6, 1e6, false},
      {kTan, 0, 1.5707963267948966, false},
      {kTan, -7, 7, false},
      {kLog, 0.999, 1.001, false},
      {kLog, 0.5, 2, false},
      {kLog, 1e-300, 1e300, true},
      {kLog, 1e-320, 1e-308, true},
      {kAtan, -20, 20, false},
      {kAtan, 1e-20, 1e20, true},
  };
  std::mt19937_64 rng(64);
  for (const Range& r : kRanges) {
    std::uniform_real_distribution<double> pick(r.logarithmic ? std::log(r.low) : r.low,
                                                r.logarithmic ? std::log(r.high) : r.high);
    for (int i = 0; i < 400000; ++i) {
      expectSame(r.f, r.logarithmic ? std::exp(pick(rng)) : pick(rng));
    }
  }

  // A few units either side of each place, and their negatives.
  auto around = [&](const Function& f, double x) {
    double y = x;
    // Four steps down, then nine values visited going up: x - 4 to x + 4 units, x included. From
    // the largest double the upward steps reach infinity and stay there, so infinity is compared
    // too.
    for (int i = 0; i < 4; ++i) y = std::nextafter(y, -std::numeric_limits<double>::infinity());
    for (int i = 0; i < 9; ++i, y = std::nextafter(y, std::numeric_limits<double>::infinity())) {
      expectSame(f, y);
      expectSame(f, -y);
    }
  };
  constexpr double kHalfPi = 1.5707963267948966;
  // Half of pi/2 is about 50.3 sixty-fourths, the most that can remain after taking off the
  // nearest multiple of pi/2. Going on to k = 52 passes that limit, so the switch to the next
  // multiple is covered as well. The eight values of n go through the four quadrants twice.
  for (int k = 0; k <= 52; ++k) {
    const double boundary = (k + 0.5) / 64;  // where the nearest sixty-fourth changes
    for (int n = 0; n < 8; ++n) {
      for (const Function* f : {&kCos, &kTan}) {
        around(*f, n * kHalfPi + boundary);
        around(*f, n * kHalfPi - boundary);
      }
    }
    around(kCos, k / 64.0);
    around(kTan, k / 64.0);
  }
  // Near these multiples almost all leading digits cancel in the reduction, leaving Cos or Tan a
  // tiny remainder to work from.
  for (int n = 1; n < 64; ++n) {
    around(kCos, n * kHalfPi);
    around(kTan, n * kHalfPi);
  }
  for (int k = 0; k <= 64; ++k) {
    for (double x : {k / 64.0, (k + 0.5) / 64}) {
      around(kAtan, x);
      // Reciprocals carry the same places to arguments above 1, up to 128 for x = 0.5/64. Zero is
      // left out, having none.
      if (x != 0) around(kAtan, 1 / x);
    }
  }
  // From 44/64 = 0.6875 to 92/64 = 1.4375, just past sqrt(1/2) and sqrt(2) on either side, so a
  // full factor of two is covered at each scale. With e = -1022, values of i below 64 give
  // subnormals.
  for (int i = 44; i <= 92; ++i) {
    for (int e : {-1074 + 60, -1022, -60, -1, 0, 1, 60, 1000}) {
      around(kLog, std::ldexp(i / 64.0, e));
      around(kLog, std::ldexp((i + 0.5) / 64, e));
    }
  }
  for (double x : {1.0, 0x1.6a09e667f3bcdp+0, 0x1.6a09e667f3bcdp-1, 0x1p-1074, 0x1p-1022,
                   std::numeric_limits<double>::max()}) {
    around(kLog, x);
  }
  // At 2^-27 the cubic term is already too small to change the rounded result, which is x itself.
  // 2^60 is beyond the reach of Tan, so there both evaluations must return the same NaN.
  for (double x : {0x1p-27, 0x1p60, 1.0}) {
    around(kAtan, x);
    around(kTan, x);
  }
}

TEST(ExactMath, SpecialValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Signs of zero kept where the function is odd.
  EXPECT_TRUE(std::signbit(Tan(-0.0)) && Tan(-0.0) == 0);
  // Both zeros compare equal to 0, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(Atan(-0.0)) && Atan(-0.0) == 0);
  EXPECT_EQ(Cos(0), 1);
  EXPECT_EQ(Cos(-0.0), 1);
  EXPECT_EQ(Log(1), 0);
  EXPECT_FALSE(std::signbit(Log(1)));
  EXPECT_EQ(Log(0), -kInf);
  EXPECT_EQ(Log(-0.0), -kInf);
  EXPECT_EQ(Log(kInf), kInf);
  EXPECT_TRUE(std::isnan(Log(-1)));
  EXPECT_TRUE(std::isnan(Log(-kInf)));
  EXPECT_EQ(Atan(kInf), 0x1.921fb54442d18p+0);
  EXPECT_EQ(Atan(-kInf), -0x1.921fb54442d18p+0);
  // The true value is below pi/2 by far less than half a unit, so it rounds to the same double as
  // for infinity.
  EXPECT_EQ(Atan(std::numeric_limits<double>::max()), 0x1.921fb54442d18p+0);
  // The smallest subnormal must come back as itself, not underflow to zero.
  EXPECT_EQ(Atan(std::numeric_limits<double>::denorm_min()),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(Tan(std::numeric_limits<double>::denorm_min()),
            std::numeric_limits<double>::denorm_min());
  for (double (*f)(double) : {Cos, Tan, Log, Atan}) EXPECT_TRUE(std::isnan(f(kNaN)));
  // Cos and Tan: no value for infinities, nor beyond the reduction's reach.
  for (double x : {kInf, -kInf, 0x1p26, -0x1p26, 1e300}) {
    EXPECT_TRUE(std::isnan(Cos(x))) << x;
    EXPECT_TRUE(std::isnan(Tan(x))) << x;
  }
  // The largest double below 2^26 still gets a value, while 2^26 itself gives NaN above: the limit
  // is exclusive.
  EXPECT_FALSE(std::isnan(Cos(0x1.fffffffffffffp25)));
}

}  // namespace
}  // namespace zw::exact_math
