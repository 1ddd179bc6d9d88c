#include "geo/exact_math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace zw::exact_math {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A double-double: the value hi + lo, |lo| at most half a unit of hi.
struct DD {
  double hi;
  double lo;
};

// a + b exactly, as a rounded sum and its error.
DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// TwoSum for |a| >= |b| (or a == 0).
DD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (for |a|, |b| below 2^995), by splitting each factor into
// two halves of 26 bits whose products are exact.
DD TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplitter * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b) {
  const DD s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

DD Negate(DD a) { return {-a.hi, -a.lo}; }

DD Multiply(DD a, DD b) {
  const DD p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / b to about 2^-100: a quotient, and the quotient of what it leaves.
DD Divide(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  const DD r = Add(a, Negate(Multiply(b, {q1, 0})));
  return FastTwoSum(q1, r.hi / b.hi);
}

// sum over j of c[j] z^j: the terms from `head` on in double (they are
// small enough that its rounding stays far below the result's last place),
// the first `head` in double-double.
template <int kHead, int kTerms>
DD Series(const DD (&headCoefficients)[kHead], const double (&c)[kTerms], DD z) {
  double tail = c[kTerms - 1];
  for (int j = kTerms - 2; j >= kHead; --j) tail = c[j] + z.hi * tail;
  DD sum{tail, 0};
  for (int j = kHead - 1; j >= 0; --j) sum = Add(headCoefficients[j], Multiply(z, sum));
  return sum;
}

// (-1)^j / (2j)! and (-1)^j / (2j+1)!: cos r = C(r^2), sin r = r S(r^2).
// Twelve terms take |r| <= pi/4 below 2^-75.
constexpr DD kCosHead[] = {{1, 0},
                           {-0.5, 0},
                           {0x1.5555555555555p-5, 0x1.5555555555555p-59},
                           {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
                           {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76}};
constexpr double kCos[] = {1,
                           -0.5,
                           0x1.5555555555555p-5,
                           -0x1.6c16c16c16c17p-10,
                           0x1.a01a01a01a01ap-16,
                           -0x1.27e4fb7789f5cp-22,
                           0x1.1eed8eff8d898p-29,
                           -0x1.93974a8c07c9dp-37,
                           0x1.ae7f3e733b81fp-45,
                           -0x1.6827863b97d97p-53,
                           0x1.e542ba4020225p-62,
                           -0x1.0ce396db7f853p-70};
constexpr DD kSinHead[] = {{1, 0},
                           {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
                           {0x1.1111111111111p-7, 0x1.1111111111111p-63},
                           {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
                           {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73}};
constexpr double kSin[] = {1,
                           -0x1.5555555555555p-3,
                           0x1.1111111111111p-7,
                           -0x1.a01a01a01a01ap-13,
                           0x1.71de3a556c734p-19,
                           -0x1.ae64567f544e4p-26,
                           0x1.6124613a86d09p-33,
                           -0x1.ae7f3e733b81fp-41,
                           0x1.952c77030ad4ap-49,
                           -0x1.2f49b46814157p-57,
                           0x1.71b8ef6dcf572p-66,
                           -0x1.761b41316381ap-75};

// pi/2 in pieces of 28 bits: n times a piece is exact for n < 2^25.
constexpr double kHalfPiPieces[] = {0x1.921fb54000000p+0,  0x1.10b4610000000p-30,
                                    0x1.a626330000000p-58, 0x1.45c06e0000000p-86,
                                    0x1.cd12902000000p-115, 0x1.3822298000000p-145};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
// Reduction's limit: n stays below 2^25.
constexpr double kReductionLimit = 0x1p26;

struct Reduced {
  int quadrant;  // n mod 4
  DD r;          // x - n pi/2, |r| <= pi/4 and a little
};

// x - n pi/2 for the nearest n; |x| < kReductionLimit.
Reduced ReduceByHalfPi(double x) {
  if (x >= -kQuarterPi && x <= kQuarterPi) return {0, {x, 0}};
  // Round to the nearest integer by adding and taking away 1.5 * 2^52.
  constexpr double kRounder = 0x1.8p52;
  const double n = (x * kTwoOverPi + kRounder) - kRounder;
  // x and n times the first piece lie within a factor of 2 of each other:
  // their difference is exact.
  double hi = x - n * kHalfPiPieces[0];
  double lo = 0;
  for (int k = 1; k < 6; ++k) {
    const DD s = TwoSum(hi, -(n * kHalfPiPieces[k]));
    hi = s.hi;
    lo += s.lo;
  }
  const int quadrant = static_cast<int>(static_cast<int64_t>(n) & 3);
  return {quadrant, TwoSum(hi, lo)};
}

DD CosKernel(DD r) { return Series(kCosHead, kCos, Multiply(r, r)); }
DD SinKernel(DD r) { return Multiply(r, Series(kSinHead, kSin, Multiply(r, r))); }

// atan(k/8), k = 0..8.
constexpr DD kAtanOfEighths[] = {{0, 0},
                                 {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
                                 {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
                                 {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
                                 {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
                                 {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
                                 {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
                                 {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
                                 {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55}};
// (-1)^j / (2j+1): atan t = t A(t^2); ten terms take |t| <= 1/16 below
// 2^-75.
constexpr DD kAtanHead[] = {{1, 0},
                            {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
                            {0x1.999999999999ap-3, -0x1.999999999999ap-57}};
constexpr double kAtan[] = {1,
                            -0x1.5555555555555p-2,
                            0x1.999999999999ap-3,
                            -0x1.2492492492492p-3,
                            0x1.c71c71c71c71cp-4,
                            -0x1.745d1745d1746p-4,
                            0x1.3b13b13b13b14p-4,
                            -0x1.1111111111111p-4,
                            0x1.e1e1e1e1e1e1ep-5,
                            -0x1.af286bca1af28p-5};

// 1 / (2j+1): log m = 2 s L(s^2), s = (m-1)/(m+1); fifteen terms take
// |s| <= 0.1716 (m within sqrt(1/2) and sqrt(2)) below 2^-75.
constexpr DD kLogHead[] = {{1, 0},
                           {0x1.5555555555555p-2, 0x1.5555555555555p-56},
                           {0x1.999999999999ap-3, -0x1.999999999999ap-57},
                           {0x1.2492492492492p-3, 0x1.2492492492492p-57}};
constexpr double kLog[] = {1,
                           0x1.5555555555555p-2,
                           0x1.999999999999ap-3,
                           0x1.2492492492492p-3,
                           0x1.c71c71c71c71cp-4,
                           0x1.745d1745d1746p-4,
                           0x1.3b13b13b13b14p-4,
                           0x1.1111111111111p-4,
                           0x1.e1e1e1e1e1e1ep-5,
                           0x1.af286bca1af28p-5,
                           0x1.8618618618618p-5,
                           0x1.642c8590b2164p-5,
                           0x1.47ae147ae147bp-5,
                           0x1.2f684bda12f68p-5,
                           0x1.1a7b9611a7b96p-5};
// ln 2 as 42 bits and the rest: e times the first is exact for |e| < 2^11.
constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;

}  // namespace

double Cos(double x) {
  if (!(x > -kReductionLimit && x < kReductionLimit)) return kNaN;
  const Reduced reduced = ReduceByHalfPi(x);
  switch (reduced.quadrant) {
    case 0: return CosKernel(reduced.r).hi;
    case 1: return -SinKernel(reduced.r).hi;
    case 2: return -CosKernel(reduced.r).hi;
    default: return SinKernel(reduced.r).hi;
  }
}

double Tan(double x) {
  if (!(x > -kReductionLimit && x < kReductionLimit)) return kNaN;
  // tan x = x (1 + x^2/3 + ...): below 2^-27 the rest is under half a unit.
  if (x > -0x1p-27 && x < 0x1p-27) return x;
  const Reduced reduced = ReduceByHalfPi(x);
  const DD s = SinKernel(reduced.r);
  const DD c = CosKernel(reduced.r);
  // An odd quadrant: tan(r + pi/2) = -cos r / sin r.
  if (reduced.quadrant & 1) return -Divide(c, s).hi;
  return Divide(s, c).hi;
}

double Atan(double x) {
  if (x != x) return x;
  const bool negative = x < 0;
  const double a = negative ? -x : x;
  // atan x = x (1 - x^2/3 + ...): below 2^-27 the rest is under half a unit.
  if (a < 0x1p-27) return x;
  DD result;
  if (a > 0x1p60) {
    result = kHalfPi;
  } else {
    // atan a = pi/2 - atan(1/a) above 1; then atan u = atan c + atan t with
    // c the nearest eighth and t = (u - c) / (1 + u c), |t| <= 1/16.
    const bool inverted = a > 1;
    const DD u = inverted ? Divide({1, 0}, {a, 0}) : DD{a, 0};
    const int k = static_cast<int>(u.hi * 8 + 0.5);
    const double c = k / 8.0;
    const DD t = Divide(Add(u, {-c, 0}), Add({1, 0}, Multiply(u, {c, 0})));
    result = Add(kAtanOfEighths[k], Multiply(t, Series(kAtanHead, kAtan, Multiply(t, t))));
    if (inverted) result = Add(kHalfPi, Negate(result));
  }
  return negative ? -result.hi : result.hi;
}

double Log(double x) {
  if (x != x) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInfinity;
  if (x == kInfinity) return x;
  // x = 2^e m, m within sqrt(1/2) and sqrt(2).
  int e = 0;
  if (x < 0x1p-1022) {  // subnormal: scaled up first
    x *= 0x1p54;
    e = -54;
  }
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  e += static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  double m = std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  if (m > 0x1.6a09e667f3bcdp+0) {  // sqrt(2)
    m /= 2;
    ++e;
  }
  // m - 1 is exact (m lies within a factor of 2 of 1), and so is 2 + f as
  // a double-double.
  const double f = m - 1;
  const DD s = Divide({f, 0}, TwoSum(2, f));
  const DD logM = Multiply({2 * s.hi, 2 * s.lo}, Series(kLogHead, kLog, Multiply(s, s)));
  const DD eLn2 = Add({e * kLn2High, 0}, TwoProduct(e, kLn2Low));
  return Add(eLn2, logM).hi;
}

}  // namespace zw::exact_math
