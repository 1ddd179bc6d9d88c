#include "preview/zone_index.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        for (const ZoneIndex::Box& b : c.boxes)
          any = any || (b.latLow <= lat && lat <= b.latHigh && b.lonLow <= lon && lon <= b.lonHigh);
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

// The entries named for a position are in ascending order, each once, and
// include every entry with a box that holds it (an entry's boxes overlap,
// as a zone's and its near misses' do).
TEST(ZoneIndexTest, EveryEntryWhoseBoxHoldsAPositionIsNamedOnceInOrder) {
  struct Box {
    uint32_t entry;
    ZoneIndex::Box box;
  };
  const std::vector<std::vector<Box>> cases = {
      {{0, {1000, 2000, 5000, 6000}}, {0, {900, 2100, 4900, 6100}}, {1, {1500, 2500, 5500, 7000}},
       {1, {1900, 2000, kMin, kMax}}, {2, {1000, 2000, 5000, 6000}}, {3, {-900, -100, 0, 50}}},
      {{0, {0, 100, 0, 100}}, {0, {-1'000'000'000, 1'000'000'000, -5, 5}}, {1, {50, 60, 50, 60}},
       {2, {40, 45, kMin, kMax}}, {2, {0, 100, 0, 100}}},
  };
  std::mt19937 random(27);
  for (size_t n = 0; n < cases.size(); ++n) {
    ZoneIndex index;
    for (const Box& b : cases[n]) index.Add(b.entry, b.box);
    index.Build();
    std::uniform_int_distribution<int64_t> lat(-1200, 2700), lon(-100, 7200);
    for (int i = 0; i < 4000; ++i) {
      const int32_t la = static_cast<int32_t>(lat(random)), lo = static_cast<int32_t>(lon(random));
      std::vector<uint32_t> named;
      index.ForEach(la, lo, [&](uint32_t k) { named.push_back(k); });
      EXPECT_TRUE(std::is_sorted(named.begin(), named.end()) &&
                  std::adjacent_find(named.begin(), named.end()) == named.end())
          << "case " << n << ": " << la << ", " << lo;
      for (const Box& b : cases[n]) {
        const bool holds = b.box.latLow <= la && la <= b.box.latHigh && b.box.lonLow <= lo &&
                           lo <= b.box.lonHigh;
        if (holds) {
          EXPECT_TRUE(std::find(named.begin(), named.end(), b.entry) != named.end())
              << "case " << n << ": entry " << b.entry << " at " << la << ", " << lo;
        }
      }
    }
  }
}

// A circle's strip is a few latitude values high at every longitude: it
// names its entry there and nowhere else, however coarse the cells are
// that the zones' boxes give the grid, so that the records of the strip's
// latitudes elsewhere are not handed to the entry.
TEST(ZoneIndexTest, AThinStripNamesItsEntryOnlyAtItsOwnLatitudes) {
  ZoneIndex index;
  index.Add(0, {100'000, 106'000, 200'000, 207'000});
  index.Add(1, {100'000, 106'000, 300'000, 307'000});
  index.Add(1, {103'000, 103'006, kMin, kMax});
  index.Build();
  for (int64_t lat = 99'000; lat <= 107'000; ++lat)
    for (const int64_t lon : {kMin, int64_t{-5}, int64_t{250'000}, int64_t{400'000}, kMax}) {
      std::vector<uint32_t> named;
      index.ForEach(static_cast<int32_t>(lat), static_cast<int32_t>(lon),
                    [&](uint32_t k) { named.push_back(k); });
      const bool inStrip = 103'000 <= lat && lat <= 103'006;
      EXPECT_EQ(std::count(named.begin(), named.end(), 1u), inStrip ? 1 : 0) << lat << ", " << lon;
      if (inStrip) {
        EXPECT_TRUE(index.MayHoldLatitude(static_cast<int32_t>(lat)));
      }
    }
}

}  // namespace
}  // namespace zw::preview
