// Small scenery files for the NDB, VOR/ILS and marker editor tests: a header
// with one section pointer, records laid end to end after it, and an opener
// that tracks how often files are opened, left open and written.
#ifndef ZONEWIPE_TESTS_BGL_NAV_FIXTURE_H_
#define ZONEWIPE_TESTS_BGL_NAV_FIXTURE_H_

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/platform_error.h"
#include "zonelist/zone_entry.h"
#include "support/memory_scenery_file.h"
#include "support/zone_entries.h"

namespace zw::navfx {

using Bytes = std::vector<uint8_t>;

inline const std::string kFileName = "NAV.BGL";
// Header bytes nobody reads, and where the sections of the fixtures start.
inline constexpr uint8_t kBackground = 0xEE;
inline constexpr int64_t kSectionStart = 128;

// Scenery-file units of a position in degrees (nearest unit).
inline int32_t LatUnits(double degrees) {
  return static_cast<int32_t>(std::lround(degrees * 55565.277778));
}
inline int32_t LonUnits(double degrees) {
  return static_cast<int32_t>(std::lround(degrees * 46603.377778));
}

struct Position {
  int32_t lat, lon;  // file units
};
inline Position At(double latDegrees, double lonDegrees) {
  return {LatUnits(latDegrees), LonUnits(lonDegrees)};
}

// A record of `size` bytes: the kind, then bytes 0xA1, 0xA2, ... so that a
// stray write to any of them shows in the comparison.
inline Bytes Record(uint8_t kind, size_t size) {
  Bytes r(size);
  r[0] = kind;
  for (size_t i = 1; i < size; ++i) r[i] = static_cast<uint8_t>(0xA0 + i);
  return r;
}

inline void Put24(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 3; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A record with a position pair (latitude first) at `at`.
inline Bytes PositionRecord(uint8_t kind, size_t size, size_t at, Position pos) {
  Bytes r = Record(kind, size);
  Put24(r, at, pos.lat);
  Put24(r, at + 3, pos.lon);
  return r;
}

// A file: kSectionStart header bytes with `pointer` at `pointerOffset`, then
// the section's pieces end to end. The file ends where the last piece ends.
inline Bytes Scenery(int64_t pointerOffset, int32_t pointer,
                     std::initializer_list<Bytes> pieces) {
  Bytes f(kSectionStart, kBackground);
  for (int i = 0; i < 4; ++i)
    f[pointerOffset + i] = static_cast<uint8_t>(static_cast<uint32_t>(pointer) >> (8 * i));
  for (const Bytes& p : pieces) f.insert(f.end(), p.begin(), p.end());
  return f;
}

// The file cut to its first n bytes.
inline Bytes Cut(Bytes f, size_t n) {
  f.resize(n);
  return f;
}

// `before` with the given ranges (offset, length) set to zero.
inline Bytes Zeroed(Bytes before,
                    std::initializer_list<std::pair<int64_t, int64_t>> ranges) {
  for (auto [at, n] : ranges)
    for (int64_t i = 0; i < n; ++i) before.at(static_cast<size_t>(at + i)) = 0;
  return before;
}

// Zones of entries that name every object kind (the NDB and marker editors
// ignore the flags; the VOR/ILS tests clear them where they matter).
inline ZoneEntry AllKinds() {
  ZoneEntry zone;
  zone.filePattern = "NAV";
  zone.com = zone.ndb = zone.vor = zone.imo = zone.tex = zone.sce = zone.ils = 1;
  return zone;
}

inline ZoneEntry Rectangle(float lat1, float lon1, float lat2, float lon2) {
  return RectangleEntry(lat1, lon1, lat2, lon2, AllKinds());
}
inline ZoneEntry Circle(float lat, float lon, float range) {
  return CircleEntry(lat, lon, range, AllKinds());
}

// An in-memory scenery file that reports to its opener. With a view (the
// whole file), the walks step through it in place; without one, every step
// reads.
class TrackedFile : public SceneryFile {
 public:
  TrackedFile(Bytes& bytes, int& live, int& writes, bool failWrites, bool withView)
      : file_(bytes), live_(live), writes_(writes), failWrites_(failWrites) {
    ++live_;
    if (withView && !bytes.empty())
      SetView(bytes.data(), 0, static_cast<int64_t>(bytes.size()));
  }
  ~TrackedFile() override { --live_; }
  int64_t Length() const override { return file_.Length(); }
  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    return file_.Read(offset, out, n);
  }
  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    if (failWrites_) throw PlatformError("cannot write " + kFileName);
    ++writes_;
    file_.Write(offset, data, n);
  }

 private:
  MemorySceneryFile file_;
  int& live_;
  int& writes_;
  bool failWrites_;
};

class TrackingOpener : public SceneryOpener {
 public:
  std::unique_ptr<SceneryFile> Open(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) throw PlatformError("cannot open " + name);
    ++opens;
    return std::make_unique<TrackedFile>(it->second, live, writes, failWrites, withView);
  }
  std::map<std::string, Bytes> files;
  int opens = 0;   // files opened so far
  int live = 0;    // files open now
  int writes = 0;  // Write calls so far
  bool failWrites = false;
  bool withView = true;
};

// One file named kFileName, a zone and an editor context over them. The
// count starts above 0 so that an editor that resets it shows.
struct Harness {
  static constexpr float kStartCount = 3;
  TrackingOpener opener;
  ZoneEntry zone;
  LatitudeBands bands = BuildLatitudeBandTable();
  float count = kStartCount;
  EditorContext ctx{opener, zone, bands, count};

  Bytes& Load(const Bytes& bytes) { return opener.files[kFileName] = bytes; }
  Bytes& File() { return opener.files[kFileName]; }
};

// One editor run on one fixture: the file before, the zone, what the file
// must be afterwards and how many records must have been disabled.
struct EditCase {
  std::string name;
  Bytes before;
  ZoneEntry zone;
  Bytes after;
  int disabled;
  // Records a second run with the same entry counts again: those that now
  // lie at 0/0 when the zone contains that point.
  int recount = 0;
};

inline std::string CaseName(const EditCase& c) { return c.name; }

using Editor = void (*)(EditorContext&, const std::string&);

// What the cases shared by the three editors need to know of one section:
// where its header pointer sits, one record kind with a position pair, and
// bytes that end the walk.
struct SectionLayout {
  int64_t pointerOffset;
  uint8_t kind;
  size_t recordSize;
  size_t positionAt;  // offset of the latitude field in the record
  Bytes end;
};

// Cases every position-record walk must pass: absent and stray pointers,
// records cut short by the end of the file, rectangle edges, the range
// border, records disabled before, and the sign of the 24-bit fields.
inline std::vector<EditCase> CommonCases(const SectionLayout& s) {
  const int64_t k = kSectionStart;
  const int64_t lat0 = k + static_cast<int64_t>(s.positionAt);
  const int64_t size = static_cast<int64_t>(s.recordSize);
  auto rec = [&](Position p) { return PositionRecord(s.kind, s.recordSize, s.positionAt, p); };
  auto file = [&](int32_t pointer, std::initializer_list<Bytes> pieces) {
    return Scenery(s.pointerOffset, pointer, pieces);
  };
  const ZoneEntry zone = Rectangle(10, 30, 20, 40);
  const Position in = At(15, 35);
  std::vector<EditCase> cases;
  auto add = [&](std::string name, Bytes before, ZoneEntry z, Bytes after,
                 int disabled, int recount = 0) {
    cases.push_back({std::move(name), std::move(before), z, std::move(after),
                     disabled, recount});
  };

  for (auto [name, pointer] : {std::pair<const char*, int32_t>{"PointerZero", 0},
                               {"PointerNegative", -5},
                               {"PointerMostNegative", INT32_MIN}}) {
    // A record at offset 0 too, which a walk from pointer 0 would find.
    Bytes f = file(pointer, {rec(in), s.end});
    const Bytes first = rec(in);
    for (int64_t i = 0; i < size; ++i)
      if (i < s.pointerOffset || i >= s.pointerOffset + 4)
        f[static_cast<size_t>(i)] = first[static_cast<size_t>(i)];
    add(name, f, zone, f, 0);
  }
  {
    Bytes f = file(0, {rec(in), s.end});
    const int32_t length = static_cast<int32_t>(f.size());
    f = file(length, {rec(in), s.end});
    add("PointerAtEnd", f, zone, f, 0);
    f = file(length + 1000, {rec(in), s.end});
    add("PointerPastEnd", f, zone, f, 0);
    f = file(INT32_MAX, {rec(in), s.end});
    add("PointerLargest", f, zone, f, 0);
  }
  {
    Bytes f = file(k, {rec(At(25, 35)), rec(in), s.end});
    add("OnlyRecordsInsideChange", f, zone, Zeroed(f, {{lat0 + size, 6}}), 1);
  }
  {
    // The last record reaches the end of the file; nothing ends the section.
    Bytes f = file(k, {rec(in), rec(in)});
    add("SectionRunsToEndOfFile", f, zone, Zeroed(f, {{lat0, 6}, {lat0 + size, 6}}), 2);
  }
  {
    // Only the low byte of the longitude is in the file: the record is
    // tested at longitude 35 degrees cut to that byte, near 0.
    Bytes f = Cut(file(k, {rec(in)}), static_cast<size_t>(lat0 + 4));
    add("CutInsideLongitude", f, Rectangle(10, -1, 20, 1), Zeroed(f, {{lat0, 4}}), 1);
    Bytes g = Cut(file(k, {rec(in)}), static_cast<size_t>(lat0 + 7));
    add("CutAfterPosition", g, zone, Zeroed(g, {{lat0, 6}}), 1);
  }
  {
    // Each of the four edges, compared exactly (0 is exact in both
    // precisions); the disabled records then lie on a corner.
    Bytes f = file(k, {rec(At(0, 5)), rec(At(5, 0)), s.end});
    add("SouthAndWestEdgesInside", f, Rectangle(0, 0, 10, 10),
        Zeroed(f, {{lat0, 6}, {lat0 + size, 6}}), 2, 2);
    Bytes g = file(k, {rec(At(0, -5)), rec(At(-5, 0)), s.end});
    add("NorthAndEastEdgesInside", g, Rectangle(-10, -10, 0, 0),
        Zeroed(g, {{lat0, 6}, {lat0 + size, 6}}), 2, 2);
    const float above = std::nextafter(0.0f, 1.0f);
    const float below = std::nextafter(0.0f, -1.0f);
    add("JustOutsideSouthEdge", f, Rectangle(above, 0, 10, 10),
        Zeroed(f, {{lat0 + size, 6}}), 1);
    add("JustOutsideWestEdge", f, Rectangle(0, above, 10, 10),
        Zeroed(f, {{lat0, 6}}), 1);
    add("JustOutsideNorthEdge", g, Rectangle(-10, -10, below, 0),
        Zeroed(g, {{lat0 + size, 6}}), 1);
    add("JustOutsideEastEdge", g, Rectangle(-10, -10, 0, below),
        Zeroed(g, {{lat0, 6}}), 1);
  }
  {
    const Position p = At(15.5, 35.5);
    const float d = ZoneDistance(static_cast<float>(LatitudeToDegrees(p.lat)),
                                 static_cast<float>(LongitudeToDegrees(p.lon)),
                                 15, 35);
    Bytes f = file(k, {rec(p), s.end});
    add("RangeEqualOutside", f, Circle(15, 35, d), f, 0);
    add("RangeJustAboveInside", f, Circle(15, 35, std::nextafter(d, 1e9f)),
        Zeroed(f, {{lat0, 6}}), 1);
    add("NegativeRangeContainsNothing", file(k, {rec(At(15, 35)), s.end}),
        Circle(15, 35, -1), file(k, {rec(At(15, 35)), s.end}), 0);
  }
  {
    // Disabled by an earlier run: at 0/0, counted again (and rewritten with
    // the same zeros) by a zone that contains that point.
    Bytes f = file(k, {rec({0, 0}), s.end});
    add("DisabledRecountedByRectangle", f, Rectangle(-1, -1, 1, 1), f, 1, 1);
    add("DisabledRecountedByCircle", f, Circle(0, 0, 1), f, 1, 1);
    add("DisabledNotCountedElsewhere", f, zone, f, 0);
  }
  {
    // 00 00 80 is the most negative value, FF FF FF is -1.
    Bytes f = file(k, {rec({-8388608, LonUnits(35)}), rec({-1, LonUnits(35)}), s.end});
    add("MostNegativeLatitude", f, Rectangle(-151, 30, -150, 40),
        Zeroed(f, {{lat0, 6}}), 1);
    add("MinusOneLatitude", f, Rectangle(-0.001f, 30, 0, 40),
        Zeroed(f, {{lat0 + size, 6}}), 1);
  }
  return cases;
}


// Runs `edit` on the case's file and checks the whole file, the count, that
// the file was opened once and closed, and one write per disabled record.
// A second run with the same entry must change no byte and count only the
// records that lie at 0/0 in the zone. All of it once with the file as the
// view and once without.
inline void RunCase(Editor edit, const EditCase& c) {
  for (const bool withView : {true, false}) {
    SCOPED_TRACE(withView ? "with a view" : "without a view");
    Harness h;
    h.opener.withView = withView;
    h.zone = c.zone;
    h.Load(c.before);
    edit(h.ctx, kFileName);
    EXPECT_EQ(h.File(), c.after);
    EXPECT_EQ(h.count, Harness::kStartCount + c.disabled);
    EXPECT_EQ(h.opener.opens, 1);
    EXPECT_EQ(h.opener.live, 0);
    EXPECT_EQ(h.opener.writes, c.disabled);

    h.count = 0;
    edit(h.ctx, kFileName);
    EXPECT_EQ(h.File(), c.after) << "second run";
    EXPECT_EQ(h.count, c.recount) << "second run";
    EXPECT_EQ(h.opener.live, 0);
  }
}

// A write that fails (a platform error) leaves the editor by an exception;
// the file must still be closed.
inline void ExpectClosedOnFailure(Editor edit, const Bytes& fileWithHit,
                                  const ZoneEntry& zone) {
  Harness h;
  h.zone = zone;
  h.Load(fileWithHit);
  h.opener.failWrites = true;
  EXPECT_THROW(edit(h.ctx, kFileName), PlatformError);
  EXPECT_EQ(h.opener.opens, 1);
  EXPECT_EQ(h.opener.live, 0);
}

}  // namespace zw::navfx

#endif  // ZONEWIPE_TESTS_BGL_NAV_FIXTURE_H_
