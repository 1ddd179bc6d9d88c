#include "driver/position_text.h"

#include <cmath>
#include <cstdint>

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

// Items `at` to `at + 5` of an angle: degrees, degree sign, minutes, minute
// mark, seconds, second mark.
void AngleItems(PositionItems& items, size_t at, float value, int degree_width) {
  const AngleParts parts = SplitAngle(value);
  items[at] = Field(parts.degrees, degree_width);
  items[at + 1] = "\u00B0";
  items[at + 2] = Field(parts.minutes, 2);
  items[at + 3] = "'";
  items[at + 4] = Field(parts.seconds, 2);
  items[at + 5] = "\"";
}

}  // namespace

AngleParts SplitAngle(float value) {
  AngleParts parts;
  if (!std::isfinite(value)) return parts;
  const float a = std::fabs(value);
  const float d = std::floor(a);
  parts.degrees = LastThreeDigits(d);
  // In doubles, the fraction and its product by 60 are exact, and the
  // seconds' product lies within 1e-12 of the exact value, as the extended
  // one does: unless a whole number lies within 1e-9 of it, both have the
  // same floor. Only the others (among them every whole second) take the
  // extended arithmetic.
  {
    const double fraction = static_cast<double>(a) - static_cast<double>(d);
    const double m = std::floor(fraction * 60);
    const double seconds = (fraction - m / 60) * 3600;
    const double s = std::floor(seconds - 1e-9);
    if (s == std::floor(seconds + 1e-9)) {
      parts.minutes = static_cast<int>(m);
      parts.seconds = static_cast<int>(s);
      return parts;
    }
  }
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

PositionItems PositionItemsOf(float latitude, float longitude) {
  PositionItems items;
  items[0] = " ";
  AngleItems(items, 1, latitude, 2);
  items[7] = latitude > 0 ? "N" : "S";
  items[8] = " - ";
  AngleItems(items, 9, longitude, 3);
  items[15] = longitude > 0 ? "E " : "W ";
  return items;
}

std::string LatitudeText(float latitude) {
  const PositionItems items = PositionItemsOf(latitude, 0);
  std::string text;
  for (size_t i = 1; i <= 7; ++i) text += items[i];
  return text;
}

std::string LongitudeText(float longitude) {
  const PositionItems items = PositionItemsOf(0, longitude);
  std::string text;
  for (size_t i = 9; i <= 14; ++i) text += items[i];
  return text + items[15].substr(0, 1);
}

}  // namespace zw
