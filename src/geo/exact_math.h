// The elementary functions the zone decision needs, in plain IEEE double
// arithmetic (additions, multiplications and divisions in a fixed order, no
// fused multiply-add, no library call), so that every build of the program
// (Linux, Windows, WebAssembly) computes the same bits for the same argument.
// The C libraries differ from each other in the last place.
//
// Each function reduces its argument, evaluates a series in double-double
// arithmetic (about 100 bits) for its leading terms and in double for the
// rest, and rounds once: the result is within one unit in the last place of
// the exact value, and correctly rounded for all but a rare argument.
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

}  // namespace zw::exact_math

#endif  // ZONEWIPE_GEO_EXACT_MATH_H_
