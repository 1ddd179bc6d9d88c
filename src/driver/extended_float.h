// Binary floating point with a 64-bit significand (the double-extended
// format), rounded to nearest with ties to even after every operation.
//
// The arithmetic is done on integers, so the results are the same on every
// platform and with every compiler, whatever `long double` is. The exponent
// is an unbounded int: there is no overflow, underflow or subnormal range,
// which the position display never comes near. Zero carries no sign.
#ifndef ZONEWIPE_DRIVER_EXTENDED_FLOAT_H_
#define ZONEWIPE_DRIVER_EXTENDED_FLOAT_H_

#include <cstdint>

namespace zw {

class ExtendedFloat {
 public:
  // Zero.
  ExtendedFloat() = default;

  // significand x 2^exponent, exactly.
  static ExtendedFloat FromParts(bool negative, uint64_t significand,
                                 int exponent);
  // A finite single, exactly.
  static ExtendedFloat FromFloat(float value);
  static ExtendedFloat FromInteger(int64_t value);

  friend ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b);
  friend ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b);
  friend ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b);
  // The divisor must not be zero.
  friend ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b);
  ExtendedFloat operator-() const;

  friend bool operator==(const ExtendedFloat& a, const ExtendedFloat& b) = default;

  // The largest integer not above the value; the value must lie within
  // the range of int64_t.
  int64_t Floor() const;

  bool IsZero() const { return significand_ == 0; }
  bool negative() const { return negative_; }
  // value = significand() x 2^exponent(); the top bit of the significand is
  // set unless the value is zero.
  uint64_t significand() const { return significand_; }
  int exponent() const { return exponent_; }

 private:
  __extension__ typedef unsigned __int128 Wide;

  // Rounds magnitude x 2^exponent to 64 bits. `inexact_tail` says that the
  // true value lies strictly above magnitude x 2^exponent, by less than one
  // unit of its last bit; it requires a magnitude of more than 64 bits.
  static ExtendedFloat Round(bool negative, Wide magnitude,
                             int exponent, bool inexact_tail);

  bool negative_ = false;
  uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_EXTENDED_FLOAT_H_
