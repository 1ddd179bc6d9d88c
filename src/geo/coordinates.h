// Scenery-file coordinates and the latitude bands of the texture grids.
#ifndef ZONEWIPE_GEO_COORDINATES_H_
#define ZONEWIPE_GEO_COORDINATES_H_

#include <array>
#include <cstdint>

namespace zw {

// Latitude value (10,001,750 units per 180 degrees) to degrees.
double LatitudeToDegrees(int32_t value);
// Longitude value (2^24 units per 360 degrees) to degrees.
double LongitudeToDegrees(int32_t value);

// The band edges of the texture and elevation grids, degrees of latitude,
// and the width of a level-1 grid column in degrees of longitude.
struct LatitudeBands {
  std::array<double, 257> table{};
  double texColumnWidth = 0;
};

// Entry 0 is 0, entry 1 is k, entry i = entry(i-1) + k cos(entry(i-1)).
LatitudeBands BuildLatitudeBandTable();

}  // namespace zw

#endif  // ZONEWIPE_GEO_COORDINATES_H_
