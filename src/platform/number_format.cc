#include "platform/number_format.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zw {

namespace {

constexpr int kSignificantDigits = 7;

// The exact decimal expansion of a finite, nonzero magnitude: value =
// digits x 10^exponent, digits without leading zeros.
struct DecimalExpansion {
  std::string digits;
  int exponent = 0;
};

// A big unsigned integer in base 10^9, least significant limb first.
class BigDecimal {
 public:
  explicit BigDecimal(uint32_t value) {
    while (value != 0) {
      limbs_.push_back(value % kBase);
      value /= kBase;
    }
  }

  void MultiplyBy(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  std::string ToString() const {
    if (limbs_.empty()) return "0";
    std::string text = std::to_string(limbs_.back());
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
      std::string limb = std::to_string(limbs_[i]);
      text.append(9 - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr uint32_t kBase = 1000000000;
  std::vector<uint32_t> limbs_;
};

// A single is significand x 2^power with a 24-bit significand; for a
// negative power that is significand x 5^-power x 10^power, so both cases
// need only multiplications by small factors.
DecimalExpansion ExactDecimal(float magnitude) {
  int binary_exponent = 0;
  const float fraction = std::frexp(magnitude, &binary_exponent);
  // fraction is in [0.5, 1): 24 bits of it make an exact integer.
  const uint32_t significand =
      static_cast<uint32_t>(std::ldexp(fraction, 24));
  int power = binary_exponent - 24;
  BigDecimal number(significand);
  DecimalExpansion result;
  if (power >= 0) {
    for (; power > 0; --power) number.MultiplyBy(2);
  } else {
    result.exponent = power;
    for (; power < 0; ++power) number.MultiplyBy(5);
  }
  result.digits = number.ToString();
  return result;
}

// Rounds to at most kSignificantDigits digits, an exact half to even, and
// drops trailing zeros.
void RoundToSignificant(DecimalExpansion& value) {
  std::string& digits = value.digits;
  if (digits.size() > kSignificantDigits) {
    const std::string rest = digits.substr(kSignificantDigits);
    value.exponent += static_cast<int>(rest.size());
    digits.resize(kSignificantDigits);
    bool round_up;
    if (rest[0] != '5') {
      round_up = rest[0] > '5';
    } else if (rest.find_first_not_of('0', 1) != std::string::npos) {
      round_up = true;
    } else {
      round_up = (digits.back() - '0') % 2 != 0;
    }
    if (round_up) {
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        // 9999999.5 and the like: one more digit, one fewer kept.
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++value.exponent;
      } else {
        ++digits[i - 1];
      }
    }
  }
  const size_t last = digits.find_last_not_of('0');
  value.exponent += static_cast<int>(digits.size() - (last + 1));
  digits.resize(last + 1);
}

std::string Layout(const DecimalExpansion& value) {
  const std::string& digits = value.digits;
  const int n = static_cast<int>(digits.size());
  const int x = value.exponent;
  if (x >= -7 && x <= 7 && x + n <= 7) {
    if (x >= 0) return digits + std::string(x, '0');
    if (n + x > 0) return digits.substr(0, n + x) + "." + digits.substr(n + x);
    return "." + std::string(-(n + x), '0') + digits;
  }
  std::string text(1, digits[0]);
  if (n > 1) text += "." + digits.substr(1);
  const int exponent = x + n - 1;
  text += exponent < 0 ? "E-" : "E+";
  const std::string exponent_digits = std::to_string(std::abs(exponent));
  if (exponent_digits.size() < 2) text += '0';
  text += exponent_digits;
  return text;
}

}  // namespace

std::string FormatNumber(float value) {
  // Negative zero is zero and prints without a minus sign.
  if (value == 0) return " 0";
  const std::string sign = std::signbit(value) ? "-" : " ";
  // The program never stores these; show something readable all the same.
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return sign + "INF";
  DecimalExpansion decimal = ExactDecimal(std::fabs(value));
  RoundToSignificant(decimal);
  return sign + Layout(decimal);
}

}  // namespace zw
