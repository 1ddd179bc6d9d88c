// The position display: degrees, minutes and whole seconds with hemisphere
// letters, in a fixed 26-character layout.
#ifndef ZONEWIPE_DRIVER_SHOW_POSITION_H_
#define ZONEWIPE_DRIVER_SHOW_POSITION_H_

#include "driver/position_text.h"
#include "platform/console.h"

namespace zw {

// Prints " DD°MM'SS\"N - DDD°MM'SS\"E " at the cursor, each piece a separate
// item, without a line end. Only values above 0 count as north or east.
void ShowPosition(Console& console, float latitude, float longitude);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_SHOW_POSITION_H_
