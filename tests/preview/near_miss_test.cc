#include "preview/near_miss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "geo/zone.h"

namespace zw::preview {
namespace {

constexpr double kPi = 3.14159265358979323846;

ZoneEntry Circle(float lat, float lon, float range) {
  ZoneEntry z;
  z.filePattern = "X";
  z.lat1 = lat;
  z.lon1 = lon;
  z.range = range;
  return z;
}

ZoneEntry Rectangle(float lat1, float lon1, float lat2, float lon2) {
  ZoneEntry z = Circle(lat1, lon1, 0);
  z.lat2 = lat2;
  z.lon2 = lon2;
  z.isRectangle = true;
  return z;
}

// Circles: near when the program's own distance is from the range up to
// (not including) 1.1 times it; the distance outside is measured by it.
TEST(NearMissTest, CircleTakesTheTenPercentBeyondTheRange) {
  const ZoneEntry zone = Circle(47, 8, 10);
  struct Case {
    double northNm;  // due north of the centre
    bool near;
  } cases[] = {{0, false}, {9.9, false}, {10.05, true}, {10.9, true}, {11.1, false}, {-10.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.northNm);
    const double lat = 47 + c.northNm / 60;
    const std::optional<double> outside = NearMissDistance(zone, lat, 8);
    ASSERT_EQ(outside.has_value(), c.near);
    if (c.near) {
      EXPECT_DOUBLE_EQ(*outside, ZoneDistance(static_cast<float>(lat), 8, 47, 8) - 10.0);
      EXPECT_NEAR(*outside, std::abs(c.northNm) - 10, 1e-3);
    }
  }
  // A range that holds nothing has no near misses.
  for (float range : {0.f, -5.f}) EXPECT_FALSE(NearMissDistance(Circle(47, 8, range), 47.1, 8));
  // Where no distance can be computed, nothing is near.
  EXPECT_FALSE(NearMissDistance(Circle(95, 8, 10), 47, 8));
}

// Rectangles: within one nautical mile of the box both north-south and
// east-west (east-west along the position's parallel); the larger of the
// two is how far outside. The edges themselves are inside.
TEST(NearMissTest, RectangleTakesOneMileAroundTheEdges) {
  const ZoneEntry zone = Rectangle(47, 8, 48, 9);
  // Degrees of longitude of one nautical mile at a latitude.
  auto eastMile = [](double lat) { return 1 / (60 * std::cos(lat * kPi / 180)); };
  struct Case {
    double lat, lon;
    std::optional<double> outside;
  } cases[] = {
      {47.5, 8.5, std::nullopt},              // inside
      {48, 9, std::nullopt},                  // the corner is inside
      {48 + 0.5 / 60, 8.5, 0.5},              // north of the north edge
      {47 - 0.99 / 60, 8.5, 0.99},            // south
      {47 - 1.01 / 60, 8.5, std::nullopt},    // a mile out and more
      {47.5, 9 + 0.5 * eastMile(47.5), 0.5},  // east
      {47.5, 8 - 1.5 * eastMile(47.5), std::nullopt},
      {48 + 0.3 / 60, 9 + 0.8 * eastMile(48 + 0.3 / 60), 0.8},  // beyond the corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    const std::optional<double> outside = NearMissDistance(zone, c.lat, c.lon);
    ASSERT_EQ(outside.has_value(), c.outside.has_value());
    if (c.outside) {
      EXPECT_NEAR(*outside, *c.outside, 1e-3);
    }
  }
}

}  // namespace
}  // namespace zw::preview
