/*
 * Does floating-point arithmetic on integers. Each operation builds a magnitude of up to 128 bits,
 * notes in a flag whether anything nonzero fell off below it, and leaves the rounding to Round.
 * Round returns every nonzero result with the top bit of its significand set. The other code
 * relies on that: addition compares magnitudes by exponent first, division knows the length of its
 * quotient, and Floor can shift the significand directly.
 */
#include "driver/extended_float.h"

#include <cmath>

namespace zw {

__extension__ typedef unsigned __int128 u128;

namespace {

// The count of leading zeros is undefined for 0, so each half is tested before it is counted.
int BitLength(u128 value) {
  const uint64_t high = static_cast<uint64_t>(value >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const uint64_t low = static_cast<uint64_t>(value);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

}  // namespace

ExtendedFloat ExtendedFloat::Round(bool negative, u128 magnitude, int exponent,
                                   bool inexact_tail) {
  ExtendedFloat result;
  if (magnitude == 0) return result;
  result.negative_ = negative;
  const int length = BitLength(magnitude);
  // A short magnitude is only moved up, without loss: 3 x 2^0 becomes a significand of 3 x 2^62
  // with exponent -62.
  if (length <= 64) {
    const int shift = 64 - length;
    result.significand_ = static_cast<uint64_t>(magnitude) << shift;
    result.exponent_ = exponent - shift;
    return result;
  }
  const int shift = length - 64;
  const u128 half = u128{1} << (shift - 1);
  const u128 dropped = magnitude & ((half << 1) - 1);
  uint64_t significand = static_cast<uint64_t>(magnitude >> shift);
  exponent += shift;
  // Exactly half goes to the even neighbour, but a tail means the true value lies above half, so
  // it rounds up.
  const bool round_up =
      dropped > half ||
      (dropped == half && (inexact_tail || (significand & 1) != 0));
  // A significand of all ones wraps to 0 when rounded up; the value 2^64 is then stored as 2^63
  // with the exponent one higher.
  if (round_up && ++significand == 0) {
    significand = uint64_t{1} << 63;
    ++exponent;
  }
  result.significand_ = significand;
  result.exponent_ = exponent;
  return result;
}

ExtendedFloat ExtendedFloat::FromParts(bool negative, uint64_t significand,
                                       int exponent) {
  return Round(negative, significand, exponent, false);
}

ExtendedFloat ExtendedFloat::FromFloat(float value) {
  int power = 0;
  const float fraction = std::frexp(std::fabs(value), &power);
  // fraction is 0 or in [0.5, 1); 24 bits of it make an exact integer.
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 24));
  return Round(std::signbit(value), significand, power - 24, false);
}

ExtendedFloat ExtendedFloat::FromInteger(int64_t value) {
  // Negating in unsigned arithmetic keeps the lowest int64_t defined; its magnitude is 2^63.
  const uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value)
                : static_cast<uint64_t>(value);
  return Round(value < 0, magnitude, 0, false);
}

ExtendedFloat ExtendedFloat::operator-() const {
  ExtendedFloat result = *this;
  // Zero stays without a sign, so that the memberwise comparison finds all zeros equal.
  if (!IsZero()) result.negative_ = !negative_;
  return result;
}

ExtendedFloat operator+(const ExtendedFloat& x, const ExtendedFloat& y) {
  if (x.IsZero()) return y;
  if (y.IsZero()) return x;
  // a is the operand of larger magnitude.
  const bool x_larger =
      x.exponent_ > y.exponent_ ||
      (x.exponent_ == y.exponent_ && x.significand_ >= y.significand_);
  const ExtendedFloat& a = x_larger ? x : y;
  const ExtendedFloat& b = x_larger ? y : x;
  // Both significands moved up by 63 bits, b then aligned to a: at most one
  // bit of b falls off unless b is far below a's last bit, which the
  // inexact tail then stands for.
  const u128 a_bits = u128{a.significand_} << 63;
  const u128 b_full = u128{b.significand_} << 63;
  const int distance = a.exponent_ - b.exponent_;
  u128 b_bits = 0;
  bool inexact_tail = false;
  // A shift by 128 or more is undefined; b is not zero here, so the tail alone stands for it.
  if (distance >= 128) {
    inexact_tail = true;
  } else {
    b_bits = b_full >> distance;
    // At distance 0 the second shift would be by 128 bits, hence the test before it. The low 63
    // bits of b_full are zero, so a tail appears only from distance 64 on.
    inexact_tail = distance > 0 && (b_full << (128 - distance)) != 0;
  }
  const int exponent = a.exponent_ - 63;
  if (a.negative_ == b.negative_)
    return ExtendedFloat::Round(a.negative_, a_bits + b_bits, exponent,
                                inexact_tail);
  // a - (b_bits + tail) = (a - b_bits - 1) + (1 - tail), with 0 < tail < 1.
  u128 difference = a_bits - b_bits;
  // With a tail, b_bits is below 2^63 and a_bits at least 2^126, so the difference keeps the more
  // than 64 bits that Round requires.
  if (inexact_tail) --difference;
  return ExtendedFloat::Round(a.negative_, difference, exponent, inexact_tail);
}

ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b) {
  return a + -b;
}

ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.IsZero() || b.IsZero()) return ExtendedFloat();
  return ExtendedFloat::Round(a.negative_ != b.negative_,
                              u128{a.significand_} * b.significand_,
                              a.exponent_ + b.exponent_, false);
}

ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.IsZero()) return ExtendedFloat();
  // Both top bits are set, so the quotient has 64 or 65 bits. For 1 / 3 it is about 0.67 x 2^64,
  // which is 64 bits and takes the extra step below.
  const u128 numerator = u128{a.significand_} << 64;
  u128 quotient = numerator / b.significand_;
  u128 remainder = numerator % b.significand_;
  int exponent = a.exponent_ - b.exponent_ - 64;
  if ((quotient >> 64) == 0) {
    // A 64-bit quotient: one more bit, so that rounding has a bit to drop.
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= b.significand_) {
      remainder -= b.significand_;
      quotient |= 1;
    }
    --exponent;
  }
  return ExtendedFloat::Round(a.negative_ != b.negative_, quotient, exponent,
                              remainder != 0);
}

int64_t ExtendedFloat::Floor() const {
  if (IsZero()) return 0;
  uint64_t whole;
  bool has_fraction;
  if (exponent_ >= 0) {
    whole = significand_ << exponent_;
    // The value lies below 1 here, and a shift by 64 or more would be undefined.
    has_fraction = false;
  } else if (exponent_ <= -64) {
    whole = 0;
    has_fraction = true;
  } else {
    whole = significand_ >> -exponent_;
    has_fraction = (significand_ << (64 + exponent_)) != 0;
  }
  if (!negative_) return static_cast<int64_t>(whole);
  // Dropping the fraction moves a negative value towards zero, so one more is taken off: -1.5 has
  // whole 1 and a fraction, which gives -2.
  return -static_cast<int64_t>(whole) - (has_fraction ? 1 : 0);
}

}  // namespace zw
