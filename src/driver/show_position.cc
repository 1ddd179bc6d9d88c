#include "driver/show_position.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "driver/extended_float.h"

namespace zw {

namespace {

// The last three decimal digits of a whole-valued, non-negative single.
int LastThreeDigits(float whole) {
  int power = 0;
  const float fraction = std::frexp(whole, &power);
  const auto significand = static_cast<uint32_t>(std::ldexp(fraction, 24));
  if (power <= 24) return static_cast<int>(static_cast<uint32_t>(whole) % 1000);
  uint32_t digits = significand % 1000;
  for (int i = 24; i < power; ++i) digits = digits * 2 % 1000;
  return static_cast<int>(digits);
}

// The last `width` digits of a non-negative number, zero-padded.
std::string Field(int value, int width) {
  std::string text(static_cast<size_t>(width), '0');
  for (int i = width; i-- > 0 && value > 0; value /= 10)
    text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

void ShowAngle(Console& console, const AngleParts& parts, int degree_width) {
  console.Print(Field(parts.degrees, degree_width));
  console.Print("\u00B0");
  console.Print(Field(parts.minutes, 2));
  console.Print("'");
  console.Print(Field(parts.seconds, 2));
  console.Print("\"");
}

}  // namespace

AngleParts SplitAngle(float value) {
  AngleParts parts;
  if (!std::isfinite(value)) return parts;
  const float a = std::fabs(value);
  const float d = std::floor(a);
  parts.degrees = LastThreeDigits(d);
  const ExtendedFloat fraction =
      ExtendedFloat::FromFloat(a) - ExtendedFloat::FromFloat(d);
  const int64_t m = (fraction * ExtendedFloat::FromInteger(60)).Floor();
  const ExtendedFloat rest =
      fraction - ExtendedFloat::FromInteger(m) / ExtendedFloat::FromInteger(60);
  const int64_t s = (rest * ExtendedFloat::FromInteger(3600)).Floor();
  parts.minutes = static_cast<int>(m);
  parts.seconds = static_cast<int>(s);
  return parts;
}

void ShowPosition(Console& console, float latitude, float longitude) {
  console.Print(" ");
  ShowAngle(console, SplitAngle(latitude), 2);
  console.Print(latitude > 0 ? "N" : "S");
  console.Print(" - ");
  ShowAngle(console, SplitAngle(longitude), 3);
  console.Print(longitude > 0 ? "E " : "W ");
}

}  // namespace zw
