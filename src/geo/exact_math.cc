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


// sin(k/64) and cos(k/64), k = 0..52, as double-doubles.
constexpr struct {
  DD sin;
  DD cos;
} kSinCosOfSixtyFourths[] = {
    {{0, 0}, {0x1.0000000000000p+0, 0}},
    {{0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63}, {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55}},
    {{0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60}, {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55}},
    {{0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59}, {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56}},
    {{0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59}, {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55}},
    {{0x1.3facb12d1755bp-4, -0x1.921915299468bp-58}, {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57}},
    {{0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60}, {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55}},
    {{0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58}, {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57}},
    {{0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59}, {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55}},
    {{0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57}, {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58}},
    {{0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57}, {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55}},
    {{0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57}, {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55}},
    {{0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59}, {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55}},
    {{0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58}, {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57}},
    {{0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57}, {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57}},
    {{0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57}, {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56}},
    {{0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57}, {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55}},
    {{0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56}, {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59}},
    {{0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56}, {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55}},
    {{0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57}, {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55}},
    {{0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63}, {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55}},
    {{0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56}, {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55}},
    {{0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57}, {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58}},
    {{0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56}, {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55}},
    {{0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57}, {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58}},
    {{0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56}, {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55}},
    {{0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56}, {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55}},
    {{0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58}, {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56}},
    {{0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56}, {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55}},
    {{0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57}, {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57}},
    {{0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57}, {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56}},
    {{0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56}, {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57}},
    {{0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58}, {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55}},
    {{0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58}, {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56}},
    {{0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55}, {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58}},
    {{0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55}, {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58}},
    {{0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55}, {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56}},
    {{0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57}, {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55}},
    {{0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56}, {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57}},
    {{0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56}, {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55}},
    {{0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55}, {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55}},
    {{0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55}, {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55}},
    {{0x1.386597456282bp-1, -0x1.10fada93b07a8p-56}, {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55}},
    {{0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58}, {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56}},
    {{0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55}, {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55}},
    {{0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61}, {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56}},
    {{0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55}, {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57}},
    {{0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58}, {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57}},
    {{0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55}, {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57}},
    {{0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55}, {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55}},
    {{0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55}, {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56}},
    {{0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56}, {0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58}},
    {{0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56}, {0x1.6018526f563dfp-1, 0x1.46ca5e0e432d0p-55}},
};
// atan(k/64), k = 0..64.
constexpr DD kAtanOfSixtyFourths[] = {
    {0, 0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// log(i/64), i = 45..91 (the mantissas within sqrt(1/2) and sqrt(2)).
constexpr int kLogTableStart = 45;
constexpr DD kLogOfSixtyFourths[] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58},
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56},
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},
    {0, 0},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},
};

// The fast evaluations: a table value at the nearest sixty-fourth and a
// short series for the rest, in double but for one exact product and a few
// exact sums, giving hi + lo (not normalized) within a bound stated at each.
// When that bound leaves the rounding open, the functions fall back on the
// double-double series.

// The double nearest to hi + lo when every value within error of it rounds
// to that same double (the rounding is monotonic, so checking the ends
// suffices).
bool Settled(DD v, double relativeError, double* out) {
  const double e = (v.hi < 0 ? -v.hi : v.hi) * relativeError;
  const double low = v.hi + (v.lo - e);
  const double high = v.hi + (v.lo + e);
  if (low != high) return false;
  *out = low;
  return true;
}

// r = k/64 + t, k >= 0, |t| <= 1/128, for |r| the reduced argument; t's
// high part is exact (it and k/64 lie within a factor of 2 of each other).
struct Split {
  int k;
  double th;
  double tl;
  bool negative;
};

Split SplitAtSixtyFourths(DD r) {
  const bool negative = r.hi < 0;
  const double a = negative ? -r.hi : r.hi;
  // Just below 1/128, a * 64 + 0.5 rounds up to 1, and a - 1/64 would not
  // be exact: that end is taken as k = 0.
  const int k = a < 0x1p-7 ? 0 : static_cast<int>(a * 64 + 0.5);
  return {k, a - k * 0x1p-6, negative ? -r.lo : r.lo, negative};
}

// cos t - 1 and sin t - t for |t| <= 1/128: the first omitted terms are
// below 2^-80.
double CosMinusOne(double t) {
  const double t2 = t * t;
  return t2 * (-0.5 + t2 * (0x1.5555555555555p-5 +
                            t2 * (-0x1.6c16c16c16c17p-10 + t2 * 0x1.a01a01a01a01ap-16)));
}
double SinMinusIdentity(double t) {
  const double t2 = t * t;
  return t2 * t *
         (-0x1.5555555555555p-3 +
          t2 * (0x1.1111111111111p-7 + t2 * (-0x1.a01a01a01a01ap-13 + t2 * 0x1.71de3a556c734p-19)));
}

// sin(c + t) = sin c + cos c t + [sin c (cos t - 1) + cos c (sin t - t)]
// and cos(c + t) = cos c - sin c t + [cos c (cos t - 1) - sin c (sin t - t)]:
// the leading product exact, the bracket (below 2^-14 of the result) and the
// tables' low parts in double. The error stays below 2^-64 of the result
// (the bracket's roundings, 2^-53 of 2^-14, dominate); the rounding test
// takes 2^-60.
constexpr double kSinCosError = 0x1p-60;

DD SinNear(const Split& s) {
  const auto& c = kSinCosOfSixtyFourths[s.k];
  const double cm1 = CosMinusOne(s.th) - s.th * s.tl;
  const double smt = SinMinusIdentity(s.th);
  const DD p = TwoProduct(c.cos.hi, s.th);
  const DD sum = TwoSum(c.sin.hi, p.hi);
  const double rest = (c.sin.lo + c.cos.hi * s.tl + c.cos.lo * s.th) + (c.sin.hi * cm1 + c.cos.hi * smt);
  const DD v{sum.hi, sum.lo + (p.lo + rest)};
  return s.negative ? Negate(v) : v;
}

DD CosNear(const Split& s) {
  const auto& c = kSinCosOfSixtyFourths[s.k];
  const double cm1 = CosMinusOne(s.th) - s.th * s.tl;
  const double smt = SinMinusIdentity(s.th);
  const DD p = TwoProduct(c.sin.hi, s.th);
  const DD sum = TwoSum(c.cos.hi, -p.hi);
  const double rest = (c.cos.lo - c.sin.hi * s.tl - c.sin.lo * s.th) + (c.cos.hi * cm1 - c.sin.hi * smt);
  return {sum.hi, sum.lo + (rest - p.lo)};
}

// a / b for a, b within 2^-64 of their values: the quotient, and the
// quotient of what it leaves (a.hi - q b.hi is exact, the two lie within
// two units of each other). Adds 2^-100 to the two errors.
DD DivideNear(DD a, DD b) {
  a = FastTwoSum(a.hi, a.lo);
  b = FastTwoSum(b.hi, b.lo);
  const double q = a.hi / b.hi;
  const DD p = TwoProduct(q, b.hi);
  const double r = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
  return {q, r / b.hi};
}
constexpr double kTanError = 0x1p-59;

// atan u for 0 <= u <= 1 (u = uh + ul): atan c + atan t with c the nearest
// sixty-fourth and t = (u - c) / (1 + u c), |t| <= 1/128 and a little;
// atan t = t + t^3 (-1/3 + t^2/5 - ...), five terms leaving less than
// 2^-80 of t. The error stays below 2^-65 of the result; the rounding test
// takes 2^-62.
constexpr double kAtanError = 0x1p-62;

DD AtanNear(double uh, double ul) {
  const int k = static_cast<int>(uh * 64 + 0.5);
  const double c = k * 0x1p-6;
  const DD num = TwoSum(uh, -c);
  const DD uc = TwoProduct(uh, c);
  const DD den = TwoSum(1, uc.hi);
  const DD t = DivideNear({num.hi, num.lo + ul}, {den.hi, den.lo + (uc.lo + ul * c)});
  const double t2 = t.hi * t.hi;
  const double cube =
      t2 * t.hi *
      (-0x1.5555555555555p-2 +
       t2 * (0x1.999999999999ap-3 +
             t2 * (-0x1.2492492492492p-3 + t2 * (0x1.c71c71c71c71cp-4 + t2 * -0x1.745d1745d1746p-4))));
  const DD& a = kAtanOfSixtyFourths[k];
  const DD sum = TwoSum(a.hi, t.hi);
  return {sum.hi, sum.lo + (a.lo + t.lo + cube)};
}

// log m = log c + 2 atanh s, c the nearest sixty-fourth, s = (m - c) /
// (m + c), |s| <= 2^-7.4; 2 atanh s = 2s + 2s^3 (1/3 + s^2/5 + ...), four
// terms leaving less than 2^-78 of s. The error stays below 2^-66 of the
// result; the rounding test takes 2^-62.
constexpr double kLogError = 0x1p-62;

DD LogNear(int e, double m) {
  const int i = static_cast<int>(m * 64 + 0.5);
  const double c = i * 0x1p-6;
  const double f = m - c;  // exact: m and c lie within a factor of 2
  const DD d = TwoSum(2 * c, f);
  const double sh = f / d.hi;
  const DD p = TwoProduct(sh, d.hi);
  const double sl = (((f - p.hi) - p.lo) - sh * d.lo) / d.hi;
  const double s2 = sh * sh;
  const double tail =
      2 * sh * s2 *
      (0x1.5555555555555p-2 +
       s2 * (0x1.999999999999ap-3 + s2 * (0x1.2492492492492p-3 + s2 * 0x1.c71c71c71c71cp-4)));
  const DD& logC = kLogOfSixtyFourths[i - kLogTableStart];
  const DD a1 = TwoSum(e * kLn2High, logC.hi);
  const DD a2 = TwoSum(a1.hi, 2 * sh);
  return {a2.hi, (a1.lo + a2.lo) + (((logC.lo + e * kLn2Low) + 2 * sl) + tail)};
}

double SlowCos(const Reduced& reduced) {
  switch (reduced.quadrant) {
    case 0: return CosKernel(reduced.r).hi;
    case 1: return -SinKernel(reduced.r).hi;
    case 2: return -CosKernel(reduced.r).hi;
    default: return SinKernel(reduced.r).hi;
  }
}

double SlowTan(const Reduced& reduced) {
  const DD s = SinKernel(reduced.r);
  const DD c = CosKernel(reduced.r);
  // An odd quadrant: tan(r + pi/2) = -cos r / sin r.
  if (reduced.quadrant & 1) return -Divide(c, s).hi;
  return Divide(s, c).hi;
}

double SlowAtan(double a) {
  // atan a = pi/2 - atan(1/a) above 1; then atan u = atan c + atan t with
  // c the nearest eighth and t = (u - c) / (1 + u c), |t| <= 1/16.
  const bool inverted = a > 1;
  const DD u = inverted ? Divide({1, 0}, {a, 0}) : DD{a, 0};
  const int k = static_cast<int>(u.hi * 8 + 0.5);
  const double c = k / 8.0;
  const DD t = Divide(Add(u, {-c, 0}), Add({1, 0}, Multiply(u, {c, 0})));
  DD result = Add(kAtanOfEighths[k], Multiply(t, Series(kAtanHead, kAtan, Multiply(t, t))));
  if (inverted) result = Add(kHalfPi, Negate(result));
  return result.hi;
}

double SlowLog(int e, double m) {
  // m - 1 is exact (m lies within a factor of 2 of 1), and so is 2 + f as
  // a double-double.
  const double f = m - 1;
  const DD s = Divide({f, 0}, TwoSum(2, f));
  const DD logM = Multiply({2 * s.hi, 2 * s.lo}, Series(kLogHead, kLog, Multiply(s, s)));
  const DD eLn2 = Add({e * kLn2High, 0}, TwoProduct(e, kLn2Low));
  return Add(eLn2, logM).hi;
}

// The special arguments each function settles before any series.
bool CosSpecial(double x, double* out) {
  if (x > -kReductionLimit && x < kReductionLimit) return false;
  *out = kNaN;
  return true;
}

bool TanSpecial(double x, double* out) {
  if (!(x > -kReductionLimit && x < kReductionLimit)) {
    *out = kNaN;
    return true;
  }
  // tan x = x (1 + x^2/3 + ...): below 2^-27 the rest is under half a unit.
  if (x > -0x1p-27 && x < 0x1p-27) {
    *out = x;
    return true;
  }
  return false;
}

// atan of NaN, of the tiny (atan x = x (1 - x^2/3 + ...): below 2^-27 the
// rest is under half a unit) and of the huge (pi/2 rounded).
bool AtanSpecial(double x, double* out) {
  const double a = x < 0 ? -x : x;
  if (x != x || a < 0x1p-27) {
    *out = x;
    return true;
  }
  if (a > 0x1p60) {
    *out = x < 0 ? -kHalfPi.hi : kHalfPi.hi;
    return true;
  }
  return false;
}

bool LogSpecial(double x, double* out) {
  if (x != x || x == kInfinity) {
    *out = x;
  } else if (x < 0) {
    *out = kNaN;
  } else if (x == 0) {
    *out = -kInfinity;
  } else {
    return false;
  }
  return true;
}

// x = 2^e m, m within sqrt(1/2) and sqrt(2), for finite x > 0.
void SplitLogArgument(double x, int* e, double* m) {
  *e = 0;
  if (x < 0x1p-1022) {  // subnormal: scaled up first
    x *= 0x1p54;
    *e = -54;
  }
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  *e += static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  *m = std::bit_cast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
  if (*m > 0x1.6a09e667f3bcdp+0) {  // sqrt(2)
    *m /= 2;
    ++*e;
  }
}

}  // namespace

double Cos(double x) {
  double y;
  if (CosSpecial(x, &y)) return y;
  const Reduced reduced = ReduceByHalfPi(x);
  const Split s = SplitAtSixtyFourths(reduced.r);
  DD v;
  switch (reduced.quadrant) {
    case 0: v = CosNear(s); break;
    case 1: v = Negate(SinNear(s)); break;
    case 2: v = Negate(CosNear(s)); break;
    default: v = SinNear(s); break;
  }
  if (Settled(v, kSinCosError, &y)) return y;
  return SlowCos(reduced);
}

double Tan(double x) {
  double y;
  if (TanSpecial(x, &y)) return y;
  const Reduced reduced = ReduceByHalfPi(x);
  const Split s = SplitAtSixtyFourths(reduced.r);
  const DD sine = SinNear(s);
  const DD cosine = CosNear(s);
  const DD v = (reduced.quadrant & 1) ? Negate(DivideNear(cosine, sine)) : DivideNear(sine, cosine);
  if (Settled(v, kTanError, &y)) return y;
  return SlowTan(reduced);
}

double Atan(double x) {
  double y;
  if (AtanSpecial(x, &y)) return y;
  const bool negative = x < 0;
  const double a = negative ? -x : x;
  DD v;
  if (a > 1) {
    // atan a = pi/2 - atan(1/a); 1/a to 2^-105 (1 - q a is exact).
    const double q = 1 / a;
    const DD p = TwoProduct(q, a);
    const DD w = AtanNear(q, ((1 - p.hi) - p.lo) / a);
    const DD d = TwoSum(kHalfPi.hi, -w.hi);
    v = {d.hi, d.lo + (kHalfPi.lo - w.lo)};
  } else {
    v = AtanNear(a, 0);
  }
  if (!Settled(v, kAtanError, &y)) y = SlowAtan(a);
  return negative ? -y : y;
}

double Log(double x) {
  double y;
  if (LogSpecial(x, &y)) return y;
  int e;
  double m;
  SplitLogArgument(x, &e, &m);
  if (Settled(LogNear(e, m), kLogError, &y)) return y;
  return SlowLog(e, m);
}

namespace double_double {

double Cos(double x) {
  double y;
  return CosSpecial(x, &y) ? y : SlowCos(ReduceByHalfPi(x));
}

double Tan(double x) {
  double y;
  return TanSpecial(x, &y) ? y : SlowTan(ReduceByHalfPi(x));
}

double Atan(double x) {
  double y;
  if (AtanSpecial(x, &y)) return y;
  return x < 0 ? -SlowAtan(-x) : SlowAtan(x);
}

double Log(double x) {
  double y;
  if (LogSpecial(x, &y)) return y;
  int e;
  double m;
  SplitLogArgument(x, &e, &m);
  return SlowLog(e, m);
}

}  // namespace double_double

}  // namespace zw::exact_math
