/*
 * Checks the outline that OutlineZone draws for a zone against the answer FeatureContains gives
 * for single positions, so that what a map shows is what the program decides. The helpers build
 * zones, measure rings and bound the decision to valid coordinates; ExpectOutlineFollowsDecision
 * ties them together for circles, first walking the drawn edge, then scattering points around it.
 * Rectangles, clipping at 90 and 180 degrees, and zones that hold nothing are compared with fixed
 * expectations instead. The tests share no state, so their order does not matter.
 */
#include "preview/zone_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>


namespace zw::preview {
namespace {

constexpr double kAgreementNm = 0.01;
constexpr double kRadians = 3.14159265358979323846 / 180;

// Centre and range are rounded to float here, before the outline and the decision both take the
// same zone, so the rounding cannot show up as a disagreement between them.
ZoneFeature Circle(double lat, double lon, double rangeNm) {
  ZoneFeature zone;
  zone.lat1 = static_cast<float>(lat);
  zone.lon1 = static_cast<float>(lon);
  zone.rangeNm = static_cast<float>(rangeNm);
  return zone;
}

ZoneFeature Rectangle(double lat1, double lon1, double lat2, double lon2) {
  ZoneFeature zone;
  zone.isRectangle = true;
  zone.lat1 = lat1;
  zone.lon1 = lon1;
  zone.lat2 = lat2;
  zone.lon2 = lon2;
  return zone;
}

// The program's own decision for the zone, for the valid positions that a
// map can show.
bool Decides(const ZoneFeature& zone, double lat, double lon) {
  // The range test comes first, so a sample that steps past a pole or past 180 counts as outside
  // whatever FeatureContains would say of it.
  return std::fabs(lat) <= 90 && std::fabs(lon) <= 180 && FeatureContains(zone, lat, lon);
}

// Twice the signed area in degrees squared: positive counter-clockwise.
double SignedArea(const std::vector<LonLat>& ring) {
  double sum = 0;
  // A ring repeats its first point at the end, so neighbouring pairs cover the closing edge too.
  // Writing i + 1 < size() rather than i < size() - 1 keeps an empty ring from wrapping the
  // unsigned size.
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    sum += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
  return sum;
}

// Counts the edges that cross the point's latitude east of it; an odd count is inside. In a square
// from 0 to 10, the point 5, 5 has only the edge at longitude 10 to its east, so it is in. The
// strict > on both ends counts a vertex shared by two edges once and passes over level edges,
// which would otherwise divide by zero.
bool InRing(const std::vector<LonLat>& ring, double lat, double lon) {
  bool in = false;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const LonLat a = ring[i], b = ring[i + 1];
    if ((a.lat > lat) != (b.lat > lat) &&
        lon < a.lon + (lat - a.lat) / (b.lat - a.lat) * (b.lon - a.lon))
      in = !in;
  }
  return in;
}

// Nautical miles from a point to the nearest edge of the rings, in a local
// flat measure around the point.
double NmToRings(const ZoneOutline& outline, double lat, double lon) {
  // A degree of longitude shrinks with the cosine of the latitude: 60 miles at the equator, 30 at
  // latitude 60.
  const double xScale = 60 * std::cos(lat * kRadians);
  // Without any edge the result stays infinite, so a check for nearness fails rather than passes.
  double best = INFINITY;
  for (const auto& ring : outline.rings) {
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const double ax = (ring[i].lon - lon) * xScale, ay = (ring[i].lat - lat) * 60;
      const double bx = (ring[i + 1].lon - lon) * xScale, by = (ring[i + 1].lat - lat) * 60;
      const double dx = bx - ax, dy = by - ay;
      const double length2 = dx * dx + dy * dy;
      // The point is the origin, so this is the foot of its perpendicular along the edge. From
      // (-3, 4) to (5, 4), t is 24 / 64 = 0.375 and the distance 4. The clamp keeps the foot on
      // the edge, and an edge of no length is measured from its start.
      double t = length2 > 0 ? -(ax * dx + ay * dy) / length2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
    }
  }
  return best;
}

// Edges made by clipping lie exactly on these values, hence the comparison without a tolerance.
bool OnValidEdge(double lat, double lon) {
  return std::fabs(lat) == 90 || std::fabs(lon) == 180;
}

void ExpectWellFormed(const ZoneOutline& outline) {
  for (const auto& ring : outline.rings) {
    // Four points are the least for a closed ring: a triangle and its first point again. A failure
    // here leaves this helper only; the calling test goes on.
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_GT(SignedArea(ring), 0) << "rings run counter-clockwise";
    for (const LonLat& p : ring) {
      EXPECT_LE(std::fabs(p.lat), 90);
      EXPECT_LE(std::fabs(p.lon), 180);
    }
  }
}

struct CircleCase {
  std::string name;
  double lat, lon, rangeNm;
  bool clipped;
};

// GoogleTest finds this by its name and the argument's type, and prints the case's name instead of
// its raw bytes.
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class CircleOutline : public ::testing::TestWithParam<CircleCase> {};

// The outline traced to toleranceNm and the decision agree within
// agreementNm.
void ExpectOutlineFollowsDecision(const CircleCase& c, double toleranceNm, double agreementNm) {
  const ZoneFeature zone = Circle(c.lat, c.lon, c.rangeNm);
  const ZoneOutline outline = OutlineZone(zone, toleranceNm);
  ASSERT_FALSE(outline.rings.empty());
  ExpectWellFormed(outline);
  EXPECT_EQ(outline.clipped, c.clipped);

  // Every point of the drawn edge, its vertices and between them, has the
  // decision's edge within agreementNm: a point that close on one side is
  // inside and one on another side is outside.
  int checked = 0;
  for (const auto& ring : outline.rings) {
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      for (double t : {0.0, 0.25, 0.5, 0.75}) {
        const double lat = ring[i].lat + t * (ring[i + 1].lat - ring[i].lat);
        const double lon = ring[i].lon + t * (ring[i + 1].lon - ring[i].lon);
        // A clipped edge follows the limit of the coordinates and not the circle, so the decision
        // need not change there.
        if (OnValidEdge(lat, lon)) continue;
        const double dLat = agreementNm / 60;
        const double dLon = agreementNm / (60 * std::cos(lat * kRadians));
        bool in = false, out = false;
        for (int k = 0; k < 16; ++k) {
          const double bearing = k * 22.5 * kRadians;
          const bool d = Decides(zone, lat + dLat * std::cos(bearing),
                                 lon + dLon * std::sin(bearing));
          (d ? in : out) = true;
        }
        EXPECT_TRUE(in && out) << "edge point " << lat << " " << lon << " strays";
        ++checked;
      }
    }
  }
  // Guards against a pass by default, should the skip above leave hardly a point to check.
  EXPECT_GT(checked, 200);

  // And the other way: wherever drawing and decision disagree, the drawn
  // edge is within agreementNm. Points are spread around the edge.
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> unit(0, 1);
  double south = 90, north = -90, west = 180, east = -180;
  for (const auto& ring : outline.rings)
    for (const LonLat& p : ring) {
      south = std::min(south, p.lat);
      north = std::max(north, p.lat);
      west = std::min(west, p.lon);
      east = std::max(east, p.lon);
    }
  for (int i = 0; i < 20000; ++i) {
    // Reaches a tenth of the extent past each side: for 47 to 48, from 46.9 to 48.1.
    const double lat = south + (north - south) * (unit(random) * 1.2 - 0.1);
    const double lon = west + (east - west) * (unit(random) * 1.2 - 0.1);
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180) continue;
    bool drawn = false;
    // Rings combine by parity, so a ring inside another cuts a hole.
    for (const auto& ring : outline.rings) drawn = drawn != InRing(ring, lat, lon);
    if (drawn != Decides(zone, lat, lon)) {
      EXPECT_LT(NmToRings(outline, lat, lon), agreementNm) << lat << " " << lon;
    }
  }
}

TEST_P(CircleOutline, DrawnEdgeAndDecisionAgreeWithinAHundredthOfAMile) {
  ExpectOutlineFollowsDecision(GetParam(), kOutlineToleranceNm, kAgreementNm);
}

// The quick outline that follows a drag keeps within its own tolerance.
// (A circle centred beyond 180 holds, along its centre's latitude, a sliver
// thinner than that, which only the full outline follows.)
TEST(ZoneOutline, QuickOutlineAgreesWithinItsTolerance) {
  const CircleCase cases[] = {{"Demo", 47.45, 8.55, 8, false},
                              {"Equator", 0, 0, 60, false},
                              {"Far north", 70, -20, 300, false},
                              {"Past the antimeridian", 10, 179.9, 30, true},
                              {"Over the pole", 89.9, 45, 30, true}};
  for (const CircleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutlineFollowsDecision(c, 0.1, 0.125 + kAgreementNm);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Circles, CircleOutline,
    ::testing::Values(CircleCase{"Demo", 47.45, 8.55, 8, false},
                      CircleCase{"Small", 47.4561, 8.5456, 0.5, false},
                      CircleCase{"Equator", 0, 0, 60, false},
                      CircleCase{"Far north", 70, -20, 300, false},
                      CircleCase{"Wide", -30, 100, 2000, false},
                      CircleCase{"PastTheAntimeridian", 10, 179.9, 30, true},
                      CircleCase{"OverThePole", 89.9, 45, 30, true},
                      CircleCase{"CentreBeyondTheValidLongitudes", 1, 181, 300, true}),
    [](const auto& info) {
      // GoogleTest does not accept spaces in test names, so "Far north" becomes "Farnorth"; names
      // must still differ once the spaces are gone.
      std::string name = info.param.name;
      std::erase(name, ' ');
      return name;
    });

TEST(ZoneOutline, RectangleIsItsCornersCounterClockwise) {
  // Quarter degrees are exact in binary, so the corners can be compared for equality below.
  const ZoneOutline outline = OutlineZone(Rectangle(47.25, 8.25, 47.75, 9));
  ASSERT_EQ(outline.rings.size(), 1u);
  const std::vector<LonLat> expected = {
      {8.25, 47.25}, {9, 47.25}, {9, 47.75}, {8.25, 47.75}, {8.25, 47.25}};
  EXPECT_EQ(outline.rings[0], expected);
  EXPECT_FALSE(outline.clipped);
  ExpectWellFormed(outline);
}

TEST(ZoneOutline, ClipsToTheValidCoordinates) {
  struct Case {
    std::string name;
    ZoneFeature zone;
    // The drawn extent, or none.
    bool drawn;
    double south, west, north, east;
  };
  const Case cases[] = {
      {"rectangle over the pole", Rectangle(85, 10, 99, 20), true, 85, 10, 90, 20},
      {"rectangle past 180", Rectangle(-10, 170, 10, 999), true, -10, 170, 10, 180},
      {"rectangle past -180 and -90", Rectangle(-99, -999, -80, -170), true, -90, -180, -80,
       -170},
      {"rectangle north of the pole", Rectangle(91, 10, 99, 20), false, 0, 0, 0, 0},
      {"rectangle east of 180", Rectangle(10, 181, 20, 999), false, 0, 0, 0, 0},
      {"circle centred beyond the pole", Circle(95, 10, 600), false, 0, 0, 0, 0},
      {"circle far east of 180", Circle(0, 500, 100), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZoneOutline outline = OutlineZone(c.zone);
    // Expected also where nothing is left to draw: the zone was cut away, which differs from a
    // zone that holds nothing and reports no clipping.
    EXPECT_TRUE(outline.clipped);
    ExpectWellFormed(outline);
    // Has to stop the test on failure, since rings[0] is read below.
    ASSERT_EQ(!outline.rings.empty(), c.drawn);
    if (!c.drawn) continue;
    double south = 90, north = -90, west = 180, east = -180;
    for (const LonLat& p : outline.rings[0]) {
      south = std::min(south, p.lat);
      north = std::max(north, p.lat);
      west = std::min(west, p.lon);
      east = std::max(east, p.lon);
    }
    EXPECT_EQ(south, c.south);
    EXPECT_EQ(west, c.west);
    EXPECT_EQ(north, c.north);
    EXPECT_EQ(east, c.east);
  }
}

TEST(ZoneOutline, ZonesThatHoldNothingAreNotDrawn) {
  // No range, a negative one, and NaN in a centre or a corner.
  const ZoneFeature empty[] = {Circle(47, 8, 0), Circle(47, 8, -5),
                               Circle(NAN, 8, 5), Rectangle(47, 8, NAN, 9)};
  for (const ZoneFeature& zone : empty) {
    const ZoneOutline outline = OutlineZone(zone);
    EXPECT_TRUE(outline.rings.empty());
    EXPECT_FALSE(outline.clipped);
  }
}

TEST(ZoneOutline, CircleCentredFarOutsideIsDrawnWhereItReachesIn) {
  // The same centre with a range of 100 draws nothing in the clipping test; here the range alone
  // brings the circle in.
  const ZoneOutline outline = OutlineZone(Circle(0, 500, 20000));
  ASSERT_FALSE(outline.rings.empty());
  EXPECT_TRUE(outline.clipped);
  ExpectWellFormed(outline);
}

TEST(ZoneOutline, CircleReachingOverThePoleCoversAllLongitudesNearIt) {
  // The centre lies 0.1 degrees, about 6 miles, from the pole, so a range of 30 reaches some 24
  // miles past it.
  const ZoneFeature zone = Circle(89.9, 45, 30);
  const ZoneOutline outline = OutlineZone(zone);
  ASSERT_EQ(outline.rings.size(), 1u);
  bool west = false, east = false;
  for (const LonLat& p : outline.rings[0]) {
    west = west || p.lon == -180;
    east = east || p.lon == 180;
  }
  EXPECT_TRUE(west && east);
}

}  // namespace
}  // namespace zw::preview
