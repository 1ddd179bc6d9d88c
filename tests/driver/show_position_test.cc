#include "driver/show_position.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_output.h"
#include "support/memory_output.h"

namespace zw {
namespace {

std::string Shown(float latitude, float longitude) {
  MemoryOutput out;
  Console console(out);
  ShowPosition(console, latitude, longitude);
  return out.text;
}

struct PositionCase {
  float latitude;
  float longitude;
  const char* text;
};

TEST(ShowPositionTest, Examples) {
  const PositionCase cases[] = {
      {47.5f, 8.25f, " 47°30'00\"N - 008°15'00\"E "},
      {-33.9f, -70.3f, " 33°54'00\"S - 070°18'00\"W "},
      {51.4775f, -0.4614f, " 51°28'39\"N - 000°27'41\"W "},
      {12.3456f, 179.99f, " 12°20'44\"N - 179°59'24\"E "},
      // Whole seconds that come out one short: the rounded m / 60 is a
      // little too large.
      {47.125f, 0.0f, " 47°07'29\"N - 000°00'00\"W "},
      {0.0625f, 0.125f, " 00°03'44\"N - 000°07'29\"E "},
      // Zero is south and west; so is negative zero.
      {0.0f, -0.0f, " 00°00'00\"S - 000°00'00\"W "},
      {0.5f, -0.5f, " 00°30'00\"N - 000°30'00\"W "},
      // Too many degree digits: the last ones are kept.
      {100.5f, 1234.5f, " 00°30'00\"N - 234°30'00\"E "},
      {-90.0f, -180.0f, " 90°00'00\"S - 180°00'00\"W "},
      {FLT_MAX, -FLT_MAX, " 40°00'00\"N - 440°00'00\"W "},
      // The smallest single is far below one second.
      {FLT_TRUE_MIN, 59.999996f, " 00°00'00\"N - 059°59'59\"E "},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(Shown(c.latitude, c.longitude), c.text)
        << c.latitude << " " << c.longitude;
  }
}

TEST(ShowPositionTest, TwentySixColumnsNoLineEndColourUnchanged) {
  MemoryOutput out;
  Console console(out);
  console.SetColors(kWhite, kBlue);
  const size_t before = out.text.size();
  ShowPosition(console, 47.5f, 8.25f);
  EXPECT_EQ(console.column(), 26);
  EXPECT_EQ(out.text.substr(before), " 47°30'00\"N - 008°15'00\"E ");
  EXPECT_EQ(console.foreground(), kWhite);
  EXPECT_EQ(console.background(), kBlue);
}

// Each piece is its own item, so a line breaks only between pieces.
TEST(ShowPositionTest, LineBreaksOnlyBetweenPieces) {
  struct BreakCase {
    int start_column;
    const char* text;
  };
  const BreakCase cases[] = {
      // Ten columns left: the latitude fills the line up to the second
      // mark; "N" starts the next line.
      {70, " 47°30'00\"\nN - 008°15'00\"E "},
      // One column left: the lead-in fits, the two degree digits do not.
      {79, " \n47°30'00\"N - 008°15'00\"E "},
      // " - " needs three columns and finds two.
      {67, " 47°30'00\"N\n - 008°15'00\"E "},
      // "E " needs two columns and finds one.
      {55, " 47°30'00\"N - 008°15'00\"\nE "},
  };
  for (const BreakCase& c : cases) {
    MemoryOutput out;
    Console console(out);
    const std::string lead(static_cast<size_t>(c.start_column), 'x');
    console.Print(lead);
    ShowPosition(console, 47.5f, 8.25f);
    EXPECT_EQ(out.text, lead + c.text) << "from column " << c.start_column;
  }
}

// The same steps in long double, stored after every operation so that each
// result is rounded to the format.
AngleParts LongDoubleParts(float value) {
  volatile long double a = std::fabs(static_cast<long double>(value));
  volatile long double d = std::floor(a);
  volatile long double fraction = a - d;
  volatile long double scaled = fraction * 60.0L;
  volatile long double m = std::floor(scaled);
  volatile long double part = m / 60.0L;
  volatile long double rest = fraction - part;
  volatile long double seconds = rest * 3600.0L;
  volatile long double s = std::floor(seconds);
  AngleParts parts;
  parts.degrees = static_cast<int>(std::fmod(d, 1000.0L));
  parts.minutes = static_cast<int>(m);
  parts.seconds = static_cast<int>(s);
  return parts;
}

float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t ToBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::vector<float> Sample() {
  std::vector<float> values;
  // Every multiple of 1/64 up to 1000.
  for (int i = 0; i <= 64000; ++i) values.push_back(static_cast<float>(i) / 64.0f);
  // The singles around every whole second of a few degrees, where floor
  // decides between two seconds.
  for (int degrees : {0, 1, 12, 47, 89, 179, 999}) {
    for (int second = 0; second < 3600; ++second) {
      const float near = static_cast<float>(degrees + second / 3600.0);
      uint32_t bits = ToBits(near);
      for (uint32_t k = bits < 3 ? 0 : bits - 3; k <= bits + 3; ++k)
        values.push_back(FromBits(k));
    }
  }
  // Every 512th single below 1 (the fraction is all the minutes and seconds
  // depend on), down through the subnormals.
  for (uint32_t bits = 0; bits < ToBits(1.0f); bits += 512) values.push_back(FromBits(bits));
  // Random singles up to 1000, and over the whole range for the degrees.
  std::mt19937 random(12345);
  std::uniform_int_distribution<uint32_t> below_1000(0, ToBits(1000.0f));
  for (int i = 0; i < 1000000; ++i) values.push_back(FromBits(below_1000(random)));
  std::uniform_int_distribution<uint32_t> finite(0, ToBits(FLT_MAX));
  for (int i = 0; i < 200000; ++i) values.push_back(-FromBits(finite(random)));
  return values;
}

TEST(ShowPositionTest, AgreesWithLongDoubleArithmetic) {
  if (std::numeric_limits<long double>::digits != 64)
    GTEST_SKIP() << "long double has no 64-bit significand here";
  int checked = 0;
  for (float value : Sample()) {
    const AngleParts expected = LongDoubleParts(value);
    const AngleParts actual = SplitAngle(value);
    ASSERT_EQ(actual, expected) << "value " << value << " bits " << std::hex
                                << ToBits(value);
    ASSERT_GE(actual.seconds, 0);
    ASSERT_LE(actual.seconds, 59);
    ASSERT_LE(actual.minutes, 59);
    ++checked;
  }
  EXPECT_GT(checked, 3000000);
}

}  // namespace
}  // namespace zw
