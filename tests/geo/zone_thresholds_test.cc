// ZoneThresholds must give exactly the answer of ZoneContains on the
// converted position, for every value: checked value by value around every
// threshold and on millions of random positions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geo/coordinates.h"
#include "geo/zone.h"
#include "support/zone_entries.h"

namespace zw {
namespace {

bool Plain(const ZoneEntry& zone, int32_t v, int32_t w) {
  return ZoneContains(zone, LatitudeToDegrees(v), LongitudeToDegrees(w));
}

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

ZoneEntry Rectangle(float lat1, float lon1, float lat2, float lon2) {
  return RectangleEntry(lat1, lon1, lat2, lon2);
}
ZoneEntry Circle(float lat, float lon, float range) { return CircleEntry(lat, lon, range); }

// The degrees of a value, as a single: a corner that lies exactly on a
// value's position (or just off it) is where an inexact threshold shows.
float LatitudeAt(int32_t v) { return static_cast<float>(LatitudeToDegrees(v)); }
float LongitudeAt(int32_t w) { return static_cast<float>(LongitudeToDegrees(w)); }

std::vector<ZoneEntry> Rectangles() {
  std::vector<ZoneEntry> zones = {
      Rectangle(49.791668f, 0.67666f, 50.208332f, 1.3233333f),  // the benchmark square
      Rectangle(-10.5f, -20.25f, 10.5f, 20.25f),
      Rectangle(LatitudeAt(2778264), LongitudeAt(-466034), LatitudeAt(2800000),
                LongitudeAt(-400000)),
      Rectangle(std::nextafter(LatitudeAt(1000), 0.f), std::nextafter(LongitudeAt(-7), -1.f),
                std::nextafter(LatitudeAt(5000), 99.f), std::nextafter(LongitudeAt(9), 0.f)),
      Rectangle(0, 0, 0, 0),
      Rectangle(-90, -180, 90, 180),
      Rectangle(5, 5, 4, 6),        // corners not in order: nothing inside
      Rectangle(-1e30f, -1e30f, 1e30f, 1e30f),  // every value inside
      Rectangle(std::numeric_limits<float>::quiet_NaN(), 0, 10, 10),
      Rectangle(0, 0, 10, std::numeric_limits<float>::quiet_NaN()),
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> lat(-95, 95), lon(-185, 185);
  for (int i = 0; i < 20; ++i) {
    float a = lat(random), b = lat(random), c = lon(random), d = lon(random);
    zones.push_back(Rectangle(std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)));
  }
  return zones;
}

TEST(ZoneThresholdsTest, RectangleThresholdsAreExactValueByValue) {
  for (const ZoneEntry& zone : Rectangles()) {
    const ZoneThresholds t(zone);
    // Every value within 2000 of each threshold, each axis on its own.
    for (int64_t edge : {t.latLow(), t.latHigh()}) {
      for (int64_t v = edge - 2000; v <= edge + 2000; ++v) {
        const double lat = LatitudeToDegrees(Clamp(v));
        EXPECT_EQ(Clamp(v) >= t.latLow() && Clamp(v) <= t.latHigh(),
                  zone.lat1 <= lat && lat <= zone.lat2)
            << zone.lat1 << " " << zone.lat2 << " value " << v;
      }
    }
    for (int64_t edge : {t.lonLow(), t.lonHigh()}) {
      for (int64_t w = edge - 2000; w <= edge + 2000; ++w) {
        const double lon = LongitudeToDegrees(Clamp(w));
        EXPECT_EQ(Clamp(w) >= t.lonLow() && Clamp(w) <= t.lonHigh(),
                  zone.lon1 <= lon && lon <= zone.lon2)
            << zone.lon1 << " " << zone.lon2 << " value " << w;
      }
    }
  }
}

std::vector<ZoneEntry> Circles() {
  return {
      Circle(50, 1, 25),           // the benchmark circle
      Circle(47.45f, 8.55f, 8),
      Circle(-33.9f, 151.2f, 0.5f),
      Circle(0.01f, -0.02f, 100),  // across the equator
      Circle(89.5f, 10, 60),       // next to the pole
      Circle(-80, 179.9f, 300),
      Circle(45, 10, 0),           // nothing inside
      Circle(45, 10, -5),
      Circle(45, 10, 1e6f),        // the whole computable world
      Circle(LatitudeAt(2778264), LongitudeAt(466034), 1),
      Circle(45, 10, std::numeric_limits<float>::quiet_NaN()),
  };
}

// Random positions, most of them near the zone's borders, over all forms.
TEST(ZoneThresholdsTest, ContainsAgreesWithZoneContainsOnRandomPositions) {
  std::vector<ZoneEntry> zones = Rectangles();
  for (const ZoneEntry& c : Circles()) zones.push_back(c);
  std::mt19937_64 random(11);
  long inside = 0;
  for (const ZoneEntry& zone : zones) {
    const ZoneThresholds t(zone);
    // Centres of the search: each threshold and the zone's corners.
    std::vector<int64_t> lats = {t.latLow(), t.latHigh(),
                                 std::llround(zone.lat1 * 55565.277778),
                                 std::llround(zone.lat2 * 55565.277778)};
    std::vector<int64_t> lons = {std::llround(zone.lon1 * 46603.377778),
                                 std::llround(zone.lon2 * 46603.377778)};
    lons.push_back(t.lonLow());
    lons.push_back(t.lonHigh());
    if (!zone.isRectangle) {
      lats.push_back(t.nearLow());
      lats.push_back(t.nearHigh());
    }
    for (int i = 0; i < 120000; ++i) {
      const uint64_t r = random();
      int64_t v, w;
      if (r % 8 == 0) {  // anywhere a 24-bit field can put it
        v = static_cast<int32_t>(random() % (1 << 24)) - (1 << 23);
        w = static_cast<int32_t>(random() % (1 << 24)) - (1 << 23);
      } else {
        const int spread = (r >> 3) % 2 ? 50 : 200000;
        // The borders of an unbounded interval lie far outside 32 bits.
        v = int64_t{Clamp(lats[(r >> 4) % lats.size()])} +
            static_cast<int64_t>(random() % (2 * spread + 1)) - spread;
        w = int64_t{Clamp(lons[(r >> 6) % lons.size()])} +
            static_cast<int64_t>(random() % (2 * spread + 1)) - spread;
      }
      const bool plain = Plain(zone, Clamp(v), Clamp(w));
      inside += plain;
      ASSERT_EQ(t.Contains(Clamp(v), Clamp(w)), plain)
          << (zone.isRectangle ? "rectangle " : "circle ") << zone.lat1 << " " << zone.lon1
          << " " << zone.lat2 << " " << zone.lon2 << " " << zone.range << " at " << v << ","
          << w;
    }
  }
  EXPECT_GT(inside, 100000);  // the positions do reach inside the zones
}

// The band a walk holds by value is exactly the latitude interval that the
// full test starts from, for every form, empty intervals included.
TEST(ZoneThresholdsTest, LatitudeBandHoldsExactlyTheLatitudeInterval) {
  std::vector<ZoneEntry> zones = Rectangles();
  for (const ZoneEntry& c : {Circle(50, 1, 25), Circle(89.5f, 10, 60), Circle(45, 10, 0),
                             Circle(45, 10, std::numeric_limits<float>::quiet_NaN())})
    zones.push_back(c);
  for (const ZoneEntry& zone : zones) {
    const ZoneThresholds t(zone);
    const ZoneThresholds::LatitudeBand band = t.band();
    std::vector<int64_t> values = {std::numeric_limits<int32_t>::min(), -1, 0, 1,
                                   std::numeric_limits<int32_t>::max()};
    for (int64_t edge : {t.latLow(), t.latHigh()})
      for (int64_t d = -2; d <= 2; ++d) values.push_back(Clamp(edge + d));
    for (int64_t v : values)
      ASSERT_EQ(band.Holds(static_cast<int32_t>(v)), t.latLow() <= v && v <= t.latHigh())
          << zone.lat1 << " " << zone.lat2 << " " << zone.range << " at " << v;
  }
}

// The latitude band of a circle: every value outside it is outside the zone
// at every longitude, the one that makes the distance shortest included;
// next to the band's edges the full test decides and still agrees.
TEST(ZoneThresholdsTest, CircleBandNeverLosesAnObject) {
  const int32_t w0 = 466034;
  for (float range : {0.01f, 1.f, 8.f, 25.f, 250.f}) {
    for (float lat : {LatitudeAt(2778264), 50.f, -12.25f, 0.1f, 80.f}) {
      const ZoneEntry zone = Circle(lat, LongitudeAt(w0), range);
      const ZoneThresholds t(zone);
      ASSERT_LE(t.latLow(), t.latHigh()) << lat << " " << range;
      long acrossBorder = 0;
      for (int64_t edge : {t.latLow(), t.latHigh()}) {
        for (int64_t v = edge - 3000; v <= edge + 3000; ++v) {
          for (int32_t w : {w0, w0 + 1, w0 - 1, w0 + 40}) {
            const bool plain = Plain(zone, Clamp(v), w);
            acrossBorder += plain;
            ASSERT_EQ(t.Contains(Clamp(v), w), plain) << lat << " " << range << " at " << v;
          }
        }
      }
      EXPECT_GT(acrossBorder, 0) << "the band's edges lie next to objects inside";
    }
  }
}

// The longitude interval of a circle: outside it only the latitudes next to
// the centre's get the distance. Checked value by value across its edges and
// on millions of random positions around it, for centres at the equator and
// next to the latitude where the interval is given up, short and long ranges.
TEST(ZoneThresholdsTest, CircleLongitudeIntervalNeverLosesAnObject) {
  std::vector<ZoneEntry> zones = {
      Circle(50, 1, 25),  Circle(0, 0, 25),        Circle(1e-7f, 3, 2),
      Circle(-0.004f, -179.5f, 40), Circle(79.5f, 20, 30), Circle(-79.9f, 0, 5),
      Circle(70, 170, 600), Circle(30, -60, 3000),  Circle(LatitudeAt(2778264), 0, 0.001f),
  };
  std::mt19937_64 random(13);
  std::uniform_real_distribution<float> lat(-80, 80), lon(-180, 180), range(0.001f, 200);
  for (int i = 0; i < 20; ++i) zones.push_back(Circle(lat(random), lon(random), range(random)));
  long inside = 0, active = 0;
  for (const ZoneEntry& zone : zones) {
    const ZoneThresholds t(zone);
    ASSERT_LE(t.latLow(), t.latHigh()) << zone.lat1 << " " << zone.range;
    if (t.lonLow() == std::numeric_limits<int32_t>::min()) continue;  // no interval
    ++active;
    ASSERT_LE(t.nearLow(), t.nearHigh());
    // Latitudes: the band's and the near rows' edges, the centre's, random.
    std::vector<int64_t> lats = {t.latLow(), t.latHigh(), t.nearLow() - 1, t.nearLow(),
                                 t.nearHigh(), t.nearHigh() + 1,
                                 std::llround(zone.lat1 * 55565.277778)};
    std::uniform_int_distribution<int64_t> band(t.latLow(), t.latHigh());
    for (int i = 0; i < 40; ++i) lats.push_back(band(random));
    for (int64_t v : lats) {
      for (int64_t edge : {t.lonLow(), t.lonHigh()}) {
        for (int64_t w = edge - 300; w <= edge + 300; ++w) {
          const bool plain = Plain(zone, Clamp(v), Clamp(w));
          inside += plain;
          ASSERT_EQ(t.Contains(Clamp(v), Clamp(w)), plain)
              << zone.lat1 << " " << zone.lon1 << " " << zone.range << " at " << v << "," << w;
        }
      }
    }
    const int64_t width = t.lonHigh() - t.lonLow();
    std::uniform_int_distribution<int64_t> lons(t.lonLow() - width, t.lonHigh() + width);
    for (int i = 0; i < 150000; ++i) {
      const int64_t v = random() % 4 ? band(random) : t.nearLow() - 3 + random() % 7;
      const int64_t w = lons(random);
      const bool plain = Plain(zone, Clamp(v), Clamp(w));
      inside += plain;
      ASSERT_EQ(t.Contains(Clamp(v), Clamp(w)), plain)
          << zone.lat1 << " " << zone.lon1 << " " << zone.range << " at " << v << "," << w;
    }
  }
  EXPECT_GE(active, 25);
  EXPECT_GT(inside, 1000000);
}

// The interval is close to the circle: for the benchmark circle of 25 nm at
// 50N it is the circle's width in longitude, 2 x 25/60/cos 50 degrees, and
// about 1 percent.
TEST(ZoneThresholdsTest, CircleLongitudeIntervalIsTight) {
  const ZoneEntry circle25 = Circle(50, 1, 25);  // the thresholds keep a reference to it
  const ZoneThresholds t(circle25);
  const double width = LongitudeToDegrees(Clamp(t.lonHigh() - t.lonLow()));
  const double circle = 2 * 25.0 / 60 / std::cos(50 * 3.14159265358979 / 180);
  EXPECT_GT(width, circle);
  EXPECT_LT(width, circle * 1.02);
  EXPECT_LT(t.nearHigh() - t.nearLow(), 10);
}

TEST(ZoneThresholdsTest, LatitudeMayHoldOnlyRulesOutWhatIsOutside) {
  std::mt19937_64 random(5);
  for (const ZoneEntry& zone : {Circle(50, 1, 25), Circle(-40.5f, 20, 3),
                                Rectangle(10, 10, 11, 12), Rectangle(-3, 0, -2.5f, 1)}) {
    const ZoneThresholds t(zone);
    const double centre = zone.lat1;
    long ruledOut = 0, held = 0;
    for (int i = 0; i < 200000; ++i) {
      const double lat = centre + std::uniform_real_distribution<double>(-2, 2)(random);
      if (t.LatitudeMayHold(lat)) {
        ++held;
        continue;
      }
      ++ruledOut;
      for (float lon : {zone.lon1, zone.lon2, std::nextafter(zone.lon1, 0.f)})
        ASSERT_FALSE(ZoneContains(zone, lat, lon)) << lat << " " << lon;
    }
    EXPECT_GT(ruledOut, 0);
    EXPECT_GT(held, 0);
  }
}

// Right at and next to the edges of a circle's band (where the test of a
// latitude in degrees changes its answer), it answers as the zone at the
// centre's longitude does.
TEST(ZoneThresholdsTest, LatitudeMayHoldAtTheBandsEdgesIsTheZoneAtTheCentresLongitude) {
  for (const ZoneEntry& zone : {Circle(50, 1, 25), Circle(-40.5f, 20, 3), Circle(0, 0, 0.01f),
                                Circle(42, -9, 3), Circle(-0.001f, 179.9f, 0.5f)}) {
    const ZoneThresholds t(zone);
    ASSERT_LE(t.latLow(), t.latHigh());
    for (const int64_t edge : {t.latLow(), t.latHigh()})
      for (int64_t v = edge - 2; v <= edge + 2; ++v) {
        const double at = LatitudeToDegrees(static_cast<int32_t>(v));
        for (const double lat : {std::nextafter(at, -HUGE_VAL), at, std::nextafter(at, HUGE_VAL)})
          EXPECT_EQ(t.LatitudeMayHold(lat), ZoneContains(zone, lat, zone.lon1))
              << zone.lat1 << " " << zone.range << " at " << lat;
      }
  }
}

// MayContain rules out positions in degrees (the centres of grid cells)
// only where ZoneContains says outside: random positions over every form,
// most of them next to the circle, to the edges of the longitude interval
// and to the centre's latitude, where the bound stops applying.
TEST(ZoneThresholdsTest, MayContainOnlyRulesOutWhatIsOutside) {
  std::vector<ZoneEntry> zones = Rectangles();
  for (const ZoneEntry& c : Circles()) zones.push_back(c);
  zones.push_back(Circle(50, 1, 40));  // the dense benchmark circle
  zones.push_back(Circle(79.9f, -20, 200));  // the band reaches the bound's limit
  std::mt19937_64 random(13);
  long ruledOut = 0;
  for (const ZoneEntry& zone : zones) {
    const ZoneThresholds t(zone);
    const double lats[] = {zone.lat1, LatitudeToDegrees(Clamp(t.latLow())),
                           LatitudeToDegrees(Clamp(t.latHigh())),
                           LatitudeToDegrees(Clamp(t.nearLow())),
                           LatitudeToDegrees(Clamp(t.nearHigh()))};
    const double lons[] = {zone.lon1, LongitudeToDegrees(Clamp(t.lonLow())),
                           LongitudeToDegrees(Clamp(t.lonHigh()))};
    for (int i = 0; i < 100000; ++i) {
      const uint64_t r = random();
      const double spread = (r & 3) == 0 ? 1e-6 : (r & 3) == 1 ? 1e-3 : 2;
      std::uniform_real_distribution<double> offset(-spread, spread);
      const double lat = lats[(r >> 2) % 5] + offset(random);
      const double lon = lons[(r >> 5) % 3] + offset(random);
      if (t.MayContain(lat, lon)) continue;
      ++ruledOut;
      ASSERT_FALSE(ZoneContains(zone, lat, lon))
          << zone.lat1 << " " << zone.lon1 << " " << zone.range << " at " << lat << "," << lon;
    }
  }
  EXPECT_GT(ruledOut, 50000);  // the bound does apply
  // Across the bench circle's latitude, most longitudes are ruled out.
  const ZoneEntry benchCircle = Circle(50, 1, 25);  // the thresholds keep a reference to it
  const ZoneThresholds bench(benchCircle);
  int benchRuledOut = 0;
  for (int i = 0; i < 1000; ++i) benchRuledOut += !bench.MayContain(50.2, -10 + i * 0.02);
  EXPECT_GT(benchRuledOut, 900);
}

// Thresholds follow the corners and range of the entry they are built for.
TEST(ZoneThresholdsTest, AChangedEntryGetsItsOwnThresholds) {
  ZoneEntry zone = Rectangle(10, 10, 11, 11);
  const int32_t v = 10 * 55565 + 30000, w = 10 * 46603 + 30000;  // about 10.5, 10.6
  EXPECT_TRUE(ZoneThresholds(zone).Contains(v, w));
  zone.lat2 = 10.25f;
  EXPECT_FALSE(ZoneThresholds(zone).Contains(v, w));
  zone.lat2 = 11;
  EXPECT_TRUE(ZoneThresholds(zone).Contains(v, w));
  zone.isRectangle = false;
  zone.range = 1;
  EXPECT_EQ(ZoneThresholds(zone).Contains(v, w), Plain(zone, v, w));
  zone.range = 100;
  EXPECT_TRUE(ZoneThresholds(zone).Contains(v, w));
}

}  // namespace
}  // namespace zw
