#include "geo/zone.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "geo/coordinates.h"

namespace zw {
namespace {

TEST(ZoneDistanceTest, ReferenceValues) {
  struct Case {
    float objLat, objLon, centreLat, centreLon;
    double miles;
    double tolerance;
  } cases[] = {
      {45, 10, 45.5, 10.5, 36.689, 5e-4},
      {-33, 151, -34, 150, 78.123, 5e-4},
      {0.5, 0.5, -0.5, -0.5, 84.852, 5e-4},
      {60, 20, 60.2f, 20, 12.000, 5e-4},
      {10, 10, 10, 11, 59.088, 5e-4},
      {51, 0, 51.5, -1.5, 63.823, 5e-4},
      {45, 179, 45, -179, 15188.65, 0.01},
      {12.5, -3, 12.5, -3, 0, 0},
  };
  for (const Case& c : cases) {
    const float d = ZoneDistance(c.objLat, c.objLon, c.centreLat, c.centreLon);
    EXPECT_NEAR(d, c.miles, c.tolerance)
        << c.objLat << "," << c.objLon << " to " << c.centreLat << "," << c.centreLon;
  }
}

// A distance does not depend on what was asked before it: the same pairs
// asked in three orders (each on its own, repeated, and with the centre
// or the object alone changed between them) give the same bits.
TEST(ZoneDistanceTest, AnswersDoNotDependOnTheQuestionsBefore) {
  struct Pair {
    float objLat, objLon, centreLat, centreLon;
  };
  const std::vector<Pair> pairs = {
      {45, 10, 45.5, 10.5},   {45, 10, 45.5, 10.25}, {45, 10.5, 45.5, 10.5}, {44, 10, 45.5, 10.5},
      {45.5, 10, 45.5, 10.5}, {45, 10, 45, 10.5},    {-45, 10, 45.5, 10.5},  {90, 10, 45.5, 10.5},
      {45, 10, 90, 10},       {45, 10, -0.f, 0},     {45, 10, 0, 0},         {-0.f, 0, 0, 0},
  };
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  std::vector<uint32_t> alone;
  for (const Pair& p : pairs) {
    ZoneDistance(1, 2, 3, 4);  // something else in between
    alone.push_back(bits(ZoneDistance(p.objLat, p.objLon, p.centreLat, p.centreLon)));
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    for (int repeat = 0; repeat < 2; ++repeat)
      EXPECT_EQ(bits(ZoneDistance(p.objLat, p.objLon, p.centreLat, p.centreLon)), alone[i]) << i;
  }
  for (size_t i = pairs.size(); i-- > 0;) {
    const Pair& p = pairs[i];
    EXPECT_EQ(bits(ZoneDistance(p.objLat, p.objLon, p.centreLat, p.centreLon)), alone[i]) << i;
  }
}

TEST(ZoneDistanceTest, BeyondThePoleIsNotComputable) {
  // The Mercator latitude has no value there; such an object must not count
  // as inside (a distance of 0 would disable everything).
  for (float lat : {90.f, 95.f, -90.f, -99.f}) {
    EXPECT_TRUE(std::isnan(ZoneDistance(lat, 10, 45, 10))) << lat;
    EXPECT_TRUE(std::isnan(ZoneDistance(45, 10, lat, 10))) << lat;
    ZoneEntry zone;
    zone.lat1 = lat;
    zone.lon1 = 10;
    zone.range = 1e30f;
    EXPECT_FALSE(ZoneContains(zone, 45, 10)) << lat;
  }
  EXPECT_FALSE(std::isnan(ZoneDistance(89.99999f, 10, 45, 10)));
}

TEST(ZoneContainsTest, RectangleBoundsAreInclusive) {
  ZoneEntry zone;
  zone.isRectangle = true;
  zone.lat1 = 45;
  zone.lon1 = -74;
  zone.lat2 = 46.1f;
  zone.lon2 = -73;
  struct Case {
    double lat, lon;
    bool inside;
  } cases[] = {
      {45.5, -73.5, true},
      {45, -74, true},                                      // corner
      {static_cast<double>(46.1f), -73.5, true},            // edge, the single's value
      {46.1, -73.5, false},                                 // double 46.1 > single 46.1f
      {44.999999, -73.5, false},
      {45.5, -72.99999, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ZoneContains(zone, c.lat, c.lon), c.inside) << c.lat << "," << c.lon;
}

TEST(ZoneContainsTest, RangeIsStrict) {
  ZoneEntry zone;
  zone.lat1 = 45.5;
  zone.lon1 = 10.5;
  const float d = ZoneDistance(45, 10, 45.5, 10.5);
  zone.range = d;
  EXPECT_FALSE(ZoneContains(zone, 45, 10)) << "exactly at the range is outside";
  zone.range = std::nextafter(d, 1e9f);
  EXPECT_TRUE(ZoneContains(zone, 45, 10));
  zone.range = -25;
  EXPECT_FALSE(ZoneContains(zone, 45.5, 10.5)) << "a negative range contains nothing";
  zone.range = 1;
  EXPECT_TRUE(ZoneContains(zone, 45.5, 10.5));
}

}  // namespace
}  // namespace zw
