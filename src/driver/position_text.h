// The position display's text, without a console: the parts of an angle and
// the pieces that ShowPosition prints one by one.
#ifndef ZONEWIPE_DRIVER_POSITION_TEXT_H_
#define ZONEWIPE_DRIVER_POSITION_TEXT_H_

#include <array>
#include <string>

namespace zw {

// The shown parts of one angle's absolute value.
struct AngleParts {
  int degrees = 0;  // the last three digits of the whole degrees
  int minutes = 0;
  int seconds = 0;
  friend bool operator==(const AngleParts&, const AngleParts&) = default;
};

// Splits |value| into whole degrees d, minutes m = floor((a - d) x 60) and
// seconds s = floor(((a - d) - m / 60) x 3600), computed in double-extended
// arithmetic rounded after every operation, so a whole number of seconds
// can come out one second short (47.125 gives 29 seconds). A value that is
// not finite gives all zeros.
AngleParts SplitAngle(float value);

// The items of " DD°MM'SS\"N - DDD°MM'SS\"E ", in the order they are
// printed. Only values above 0 count as north or east.
using PositionItems = std::array<std::string, 16>;
PositionItems PositionItemsOf(float latitude, float longitude);

// One half of the position as the display shows it, without the spaces
// around it: "47°27'00\"N", "008°33'00\"E".
std::string LatitudeText(float latitude);
std::string LongitudeText(float longitude);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_POSITION_TEXT_H_
