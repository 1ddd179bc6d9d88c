// Byte images of small scenery files and an editor context over them, for
// the COM, scenery-object and texture editor tests.
#ifndef ZONEWIPE_TESTS_BGL_GRID_FIXTURE_H_
#define ZONEWIPE_TESTS_BGL_GRID_FIXTURE_H_

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "zonelist/zone_entry.h"
#include "support/memory_scenery_file.h"
#include "support/zone_entries.h"

namespace zw::gridfx {

inline constexpr uint8_t kBackground = 0xEE;
inline const std::string kFileName = "TEST.BGL";

// A file image under construction. Every put is clipped to the image, so a
// record placed near the end is cut short just as the file would cut it.
class Image {
 public:
  explicit Image(size_t size, uint8_t fill = kBackground) : bytes_(size, fill) {}

  Image& U8(int64_t at, uint8_t v) { return Put(at, v, 1); }
  Image& I16(int64_t at, int16_t v) { return Put(at, static_cast<uint16_t>(v), 2); }
  Image& I24(int64_t at, int32_t v) { return Put(at, static_cast<uint32_t>(v), 3); }
  Image& I32(int64_t at, int32_t v) { return Put(at, static_cast<uint32_t>(v), 4); }
  Image& Fill(int64_t at, int64_t n, uint8_t v) {
    for (int64_t i = 0; i < n; ++i) U8(at + i, v);
    return *this;
  }
  Image& Zero(int64_t at, int64_t n) { return Fill(at, n, 0); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  operator std::vector<uint8_t>() const { return bytes_; }

 private:
  Image& Put(int64_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
      int64_t pos = at + i;
      if (pos >= 0 && pos < static_cast<int64_t>(bytes_.size()))
        bytes_[static_cast<size_t>(pos)] = static_cast<uint8_t>(v >> (8 * i));
    }
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

// Scenery-file units of a position in degrees (nearest unit).
inline int32_t LatUnits(double degrees) {
  return static_cast<int32_t>(std::lround(degrees * 55565.277778));
}
inline int32_t LonUnits(double degrees) {
  return static_cast<int32_t>(std::lround(degrees * 46603.377778));
}

// Zones of entries for the file pattern "TEST".
inline ZoneEntry TestPattern() {
  ZoneEntry zone;
  zone.filePattern = "TEST";
  return zone;
}
inline ZoneEntry Rectangle(float lat1, float lon1, float lat2, float lon2) {
  return RectangleEntry(lat1, lon1, lat2, lon2, TestPattern());
}
inline ZoneEntry Circle(float lat, float lon, float range) {
  return CircleEntry(lat, lon, range, TestPattern());
}

// One in-memory scenery file named kFileName and an editor context on it.
struct Harness {
  MemorySceneryOpener opener;
  ZoneEntry zone;
  LatitudeBands bands = BuildLatitudeBandTable();
  float count = 0;
  EditorContext ctx{opener, zone, bands, count};

  std::vector<uint8_t>& Load(const std::vector<uint8_t>& bytes) {
    opener.files[kFileName] = bytes;
    return opener.files[kFileName];
  }
  std::vector<uint8_t>& File() { return opener.files[kFileName]; }
};

// One editor run on one fixture: the file before, the zone, and what the
// file and the count must be afterwards.
struct EditCase {
  std::string name;
  std::vector<uint8_t> before;
  ZoneEntry zone;
  std::vector<uint8_t> after;
  float count;
};

// Failure messages name the case instead of dumping its bytes.
inline void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Runs `edit` on the case's file with the case's zone, and checks the
// bytes, the count and that the file was opened exactly once: once with the
// whole file as the view, so that the walks step through it in place, and
// once without one, so that every step reads.
template <typename Edit>
void ExpectEdit(const EditCase& c, Edit edit) {
  for (const bool withView : {true, false}) {
    SCOPED_TRACE(withView ? "with a view" : "without a view");
    Harness h;
    h.opener.withView = withView;
    h.zone = c.zone;
    h.Load(c.before);
    edit(h.ctx);
    EXPECT_EQ(h.File(), c.after);
    EXPECT_EQ(h.count, c.count);
    EXPECT_EQ(h.opener.opens, 1);
  }
}

}  // namespace zw::gridfx

#endif  // ZONEWIPE_TESTS_BGL_GRID_FIXTURE_H_
