// The position display: degrees, minutes and whole seconds with hemisphere
// letters, in a fixed 26-character layout.
#ifndef ZONEWIPE_DRIVER_SHOW_POSITION_H_
#define ZONEWIPE_DRIVER_SHOW_POSITION_H_

#include "platform/console.h"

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

// Prints " DD°MM'SS\"N - DDD°MM'SS\"E " at the cursor, each piece a separate
// item, without a line end. Only values above 0 count as north or east.
void ShowPosition(Console& console, float latitude, float longitude);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_SHOW_POSITION_H_
