// The elementary functions the zone decision needs, in plain IEEE double
// arithmetic (additions, multiplications and divisions in a fixed order, no
// fused multiply-add, no library call), so that every build of the program
// (Linux, Windows, WebAssembly) computes the same bits for the same argument.
// The C libraries differ from each other in the last place.
//
// Each function first evaluates a table value and a short series, mostly in
// double, to within a stated bound (about 2^-60 of the result), and returns
// the rounded value when every value within that bound rounds the same way:
// then it is correctly rounded. Otherwise (about one argument in a hundred)
// it falls back on a series in double-double arithmetic (about 100 bits),
// rounded once: within one unit in the last place of the exact value, and
// correctly rounded for all but a rare argument.
#ifndef ZONEWIPE_GEO_EXACT_MATH_H_
#define ZONEWIPE_GEO_EXACT_MATH_H_

namespace zw::exact_math {

// Arguments in radians. Cos and Tan reduce by multiples of pi/2 carried to
// 168 bits: accurate for |x| < 2^26 (far beyond any angle a scenery file can
// hold); beyond that, and for infinities and NaN, they return NaN.
double Cos(double x);
double Tan(double x);
// Natural logarithm: -infinity at 0, NaN below 0.
double Log(double x);
// In [-pi/2, pi/2].
double Atan(double x);

// The double-double evaluations alone, which the functions above fall back
// on; for the tests, which hold the two against each other.
namespace double_double {
double Cos(double x);
double Tan(double x);
double Log(double x);
double Atan(double x);
}  // namespace double_double

}  // namespace zw::exact_math

#endif  // ZONEWIPE_GEO_EXACT_MATH_H_
