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
    const std::optional<double> outside = NearMisses(zone).Outside(lat, 8);
    ASSERT_EQ(outside.has_value(), c.near);
    if (c.near) {
      EXPECT_DOUBLE_EQ(*outside, ZoneDistance(static_cast<float>(lat), 8, 47, 8) - 10.0);
      EXPECT_NEAR(*outside, std::abs(c.northNm) - 10, 1e-3);
    }
  }
  // A range that holds nothing has no near misses.
  for (float range : {0.f, -5.f}) EXPECT_FALSE(NearMisses(Circle(47, 8, range)).Outside(47.1, 8));
  // Where no distance can be computed, nothing is near.
  EXPECT_FALSE(NearMisses(Circle(95, 8, 10)).Outside(47, 8));
}

// The quick tests that pass over positions far from a circle never pass
// over a near miss: on a dense grid around circles at several latitudes
// (also near the pole and next to the 180-degree meridian), the result is
// the distance rule's, computed the slow way.
TEST(NearMissTest, CircleShortcutsAgreeWithTheDistanceRule) {
  struct Zone {
    float lat, lon, range;
  } zones[] = {{47, 8, 10}, {80, -120, 30}, {0.1f, 0.1f, 5}, {-60, 179.5f, 60}, {88, 10, 20}};
  for (const Zone& z : zones) {
    const ZoneEntry zone = Circle(z.lat, z.lon, z.range);
    const NearMisses near(zone);
    const double spanLat = 2 * z.range / 60.0;
    const double spanLon = std::min(180.0, spanLat / std::max(0.02, std::cos(z.lat * kPi / 180)));
    int found = 0;
    for (int i = -60; i <= 60; ++i) {
      for (int j = -60; j <= 60; ++j) {
        const double lat = z.lat + spanLat * i / 60, lon = z.lon + spanLon * j / 60;
        const float d = ZoneDistance(static_cast<float>(lat), static_cast<float>(lon), z.lat, z.lon);
        std::optional<double> expected;
        if (d >= z.range && d < 1.1 * z.range) expected = static_cast<double>(d) - z.range;
        const std::optional<double> got = near.Outside(lat, lon);
        ASSERT_EQ(got.has_value(), expected.has_value()) << z.lat << " " << lat << " " << lon;
        if (got) {
          EXPECT_EQ(*got, *expected);
          EXPECT_TRUE(ZoneContains(near.Reach(), lat, lon)) << lat << " " << lon;
          ++found;
        }
      }
    }
    EXPECT_GT(found, 20) << z.lat;  // the grid reaches the ring
  }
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
  // A cell without a place is near no zone.
  EXPECT_FALSE(NearMisses(zone).Outside(std::nan(""), 8.5));
  EXPECT_FALSE(NearMisses(Circle(47, 8, 10)).Outside(47.1, std::nan("")));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    const std::optional<double> outside = NearMisses(zone).Outside(c.lat, c.lon);
    ASSERT_EQ(outside.has_value(), c.outside.has_value());
    // Whatever is near or inside lies in the reach.
    if (outside || ZoneContains(zone, c.lat, c.lon)) {
      EXPECT_TRUE(ZoneContains(NearMisses(zone).Reach(), c.lat, c.lon));
    }
    if (c.outside) {
      EXPECT_NEAR(*outside, *c.outside, 1e-3);
    }
  }
}

}  // namespace
}  // namespace zw::preview
