#include "preview/zone_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace zw::preview {
namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

struct IndexCase {
  const char* name;
  std::vector<ZoneIndex::Box> boxes;  // one entry each
};

// A position turned away by its latitude alone must be one that no box
// holds: the latitude test is only a faster way to an empty answer.
TEST(ZoneIndexTest, LatitudeTestTurnsAwayOnlyPositionsNoBoxHolds) {
  const std::vector<IndexCase> cases = {
      {"small boxes", {{1000, 2000, 5000, 6000}, {1500, 2500, 5500, 7000}, {-900, -100, 0, 50}}},
      {"strips beside small boxes",
       {{1000, 2000, 5000, 6000}, {1400, 1600, kMin, kMax}, {3000, 3100, 100, 200}}},
      {"a box too large for the grid",
       {{0, 100, 0, 100}, {-1'000'000'000, 1'000'000'000, -5, 5}, {200, 300, 50, 60}}},
      {"a strip below the others", {{10'000, 10'100, 0, 100}, {-50'000, -49'000, kMin, kMax}}},
      {"one box at the edge of the values", {{kMax - 10, kMax, kMin, kMin + 10}}},
  };
  std::mt19937 random(26);
  for (const IndexCase& c : cases) {
    ZoneIndex index;
    for (uint32_t k = 0; k < c.boxes.size(); ++k) index.Add(k, c.boxes[k]);
    index.Build();
    // Positions in, at the edges of and around every box, and anywhere.
    std::vector<int64_t> lats, lons;
    for (const ZoneIndex::Box& b : c.boxes) {
      for (const int64_t v : {b.latLow - 1, b.latLow, b.latHigh, b.latHigh + 1}) lats.push_back(v);
      for (const int64_t v : {b.lonLow - 1, b.lonLow, b.lonHigh, b.lonHigh + 1}) lons.push_back(v);
      std::uniform_int_distribution<int64_t> lat(b.latLow, b.latHigh), lon(b.lonLow, b.lonHigh);
      for (int i = 0; i < 20; ++i) {
        lats.push_back(lat(random));
        lons.push_back(lon(random));
      }
    }
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 50; ++i) {
      lats.push_back(any(random));
      lons.push_back(any(random));
    }
    int held = 0;
    for (const int64_t lat : lats) {
      if (lat < kMin || lat > kMax) continue;
      for (const int64_t lon : lons) {
        if (lon < kMin || lon > kMax) continue;
        bool any = false;
        index.ForEach(static_cast<int32_t>(lat), static_cast<int32_t>(lon),
                      [&](uint32_t) { any = true; });
        held += any;
        if (any) {
          EXPECT_TRUE(index.MayHoldLatitude(static_cast<int32_t>(lat)))
              << c.name << ": " << lat << ", " << lon;
        }
      }
    }
    EXPECT_GT(held, 0) << c.name;
  }
}

}  // namespace
}  // namespace zw::preview
