// The file's position values: latitude and longitude in its own units.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_POSITION_VALUES_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_POSITION_VALUES_H_

#include <cstdint>

namespace zw {

// Degrees to the file's position values, rounded to the nearest unit.
// Throw std::invalid_argument when the result does not fit a 24-bit field.
int32_t LatitudeValue(double degrees);
int32_t LongitudeValue(double degrees);

// A position as the file's latitude and longitude values.
struct RawPosition {
  int32_t latitude;
  int32_t longitude;
};
RawPosition PositionAt(double latitudeDegrees, double longitudeDegrees);

}  // namespace zw

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_POSITION_VALUES_H_
