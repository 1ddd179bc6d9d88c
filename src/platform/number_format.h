// The console's number format.
#ifndef ZONEWIPE_PLATFORM_NUMBER_FORMAT_H_
#define ZONEWIPE_PLATFORM_NUMBER_FORMAT_H_

#include <string>

namespace zw {

// The text form of a single: sign position (" " or "-"), then the value
// rounded to 7 significant digits (exact binary value, halves to even) with
// trailing zeros dropped, in fixed notation ("1000", "2.5", ".05") or with an
// exponent ("1E+07", "1.234568E+07", "1.5E-08"). Zero is " 0".
std::string FormatNumber(float value);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_NUMBER_FORMAT_H_
