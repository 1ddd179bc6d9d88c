#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zw {
namespace {

struct FormatCase {
  float value;
  const char* text;
};

TEST(NumberFormatTest, Table) {
  const FormatCase cases[] = {
      // Zero, either sign.
      {0.0f, " 0"},
      {-0.0f, " 0"},
      // Fixed notation: whole numbers, a point inside, a point in front.
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {1000.0f, " 1000"},
      {-25.0f, "-25"},
      {100000.0f, " 100000"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {2.5f, " 2.5"},
      {0.5f, " .5"},
      {0.05f, " .05"},
      {0.1f, " .1"},
      {-0.001f, "-.001"},
      {3.14159265f, " 3.141593"},
      // The limits of fixed notation: eight digits before the point, or an
      // exponent beyond 7, switch to exponent form.
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {1e-7f, " .0000001"},
      {1.5e-7f, " 1.5E-07"},
      {1e7f, " 1E+07"},
      {-1e7f, "-1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {1.5e-8f, " 1.5E-08"},
      {1e20f, " 1E+20"},
      // Exact halves of the binary value round to even.
      {1234567.5f, " 1234568"},
      {1234568.5f, " 1234568"},
      {123456.25f, " 123456.2"},
      {123456.75f, " 123456.8"},
      {12345665.0f, " 1.234566E+07"},
      {12345675.0f, " 1.234568E+07"},
      {16777215.0f, " 1.677722E+07"},
      // Not a half once the binary value is exact: 0.15f is a little above
      // 0.15, 1.0000005f (1.00000047...) a little below the half.
      {0.15f, " .15"},
      {1.0000005f, " 1"},
      // Rounding that carries through nines (1.3f is 1.29999995...), also
      // into a new leading digit and exponent.
      {1.3f, " 1.3"},
      {0.99999994f, " .9999999"},
      {9.99999951e-17f, " 1E-16"},
      // The range of singles.
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {FLT_MIN, " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
      {std::ldexp(1.0f, -140), " 7.174648E-43"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberFormatTest, NotFiniteDoesNotCrash) {
  EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(FormatNumber(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

// The digits and exponent of FormatNumber, read back from either notation.
void ParseFormatted(const std::string& text, std::string& digits, int& exponent) {
  digits.clear();
  int point = -1;
  size_t i = 1;
  for (; i < text.size() && text[i] != 'E'; ++i) {
    if (text[i] == '.') point = static_cast<int>(digits.size());
    else digits += text[i];
  }
  int scale = i < text.size() ? std::atoi(text.c_str() + i + 1) : 0;
  if (i < text.size()) point = 1;
  if (point < 0) point = static_cast<int>(digits.size());
  // value = 0.digits x 10^(point + scale)
  const size_t first = digits.find_first_not_of('0');
  exponent = point + scale - static_cast<int>(first);
  digits = digits.substr(first);
  digits.resize(digits.find_last_not_of('0') + 1);
}

// A correctly rounding printf (as glibc's is) gives the same 7 digits; this
// checks the big-number expansion and the rounding over the whole range.
TEST(NumberFormatTest, DigitsAgreeWithCorrectlyRoundedPrintf) {
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.6e", 1234567.5);
  if (std::strcmp(probe, "1.234568e+06") != 0 ||
      (std::snprintf(probe, sizeof probe, "%.6e", 1234568.5),
       std::strcmp(probe, "1.234568e+06") != 0)) {
    GTEST_SKIP() << "printf does not round exact halves to even";
  }
  std::mt19937 random(20240611);
  for (int i = 0; i < 300000; ++i) {
    uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || value == 0) continue;
    char reference[32];
    std::snprintf(reference, sizeof reference, "%.6e", std::fabs(value));
    std::string expected_digits(reference, 1);
    expected_digits.append(reference + 2, 6);
    const int expected_exponent = std::atoi(reference + 9) + 1;
    expected_digits.resize(expected_digits.find_last_not_of('0') + 1);

    const std::string text = FormatNumber(value);
    ASSERT_EQ(text[0], value < 0 ? '-' : ' ') << text;
    std::string digits;
    int exponent = 0;
    ParseFormatted(text, digits, exponent);
    ASSERT_EQ(digits, expected_digits) << text << " vs " << reference;
    ASSERT_EQ(exponent, expected_exponent) << text << " vs " << reference;
  }
}

}  // namespace
}  // namespace zw
