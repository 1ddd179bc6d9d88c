// The editors with an observer, and the read-only section walk: every
// record a walk meets is reported once, where it lies, and the records
// reported as disabled are exactly the bytes the run changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bgl/editors.h"
#include "bgl/record_observer.h"
#include "bgl/section_inventory.h"
#include "geo/coordinates.h"
#include "scenery_builder/scenery_builder.h"
#include "scenery_builder/tex_cell_grid.h"
#include "support/memory_scenery_file.h"
#include "zonelist/object_kinds.h"

namespace zw {
namespace {

using Bytes = std::vector<uint8_t>;

const LatitudeBands kBands = BuildLatitudeBandTable();

struct Recorder : RecordObserver {
  void Met(const RecordMet& record) override { met.push_back(record); }
  std::vector<RecordMet> met;
};

// Two of each kind: one at 47N 8E, inside the zones below, one at 30N 30E,
// outside; texture cells at levels 1 and 3. `offsets` gets each record's
// offset and kind.
Bytes Mixed(std::map<int64_t, ObjectKind>* offsets = nullptr) {
  SceneryBuilder b;
  std::vector<std::pair<SceneryBuilder::RecordId, ObjectKind>> ids;
  for (const RawPosition at : {PositionAt(47, 8), PositionAt(30, 30)}) {
    ids.push_back({b.AddVor(at), ObjectKind::kVor});
    ids.push_back({b.AddIls(at, PositionAt(1, 1)), ObjectKind::kIls});
    ids.push_back({b.AddNdb(at), ObjectKind::kNdb});
    ids.push_back({b.AddMarker(MarkerKind::kMiddle, at), ObjectKind::kMarker});
    ids.push_back({b.AddCom(at), ObjectKind::kCom});
    ids.push_back({b.AddObject(8, at), ObjectKind::kScenery});
  }
  for (const int level : {1, 3}) {
    for (const auto& [lat, lon] : {std::pair{47.0, 8.0}, std::pair{30.0, 30.0}}) {
      const TexCellIndex cell = NearestTexCell(kBands, level, lat, lon);
      ids.push_back({b.AddTexCell(level, cell.row, cell.column), ObjectKind::kTexture});
    }
  }
  Bytes bytes = b.Build();
  if (offsets)
    for (const auto& [id, kind] : ids) (*offsets)[static_cast<int64_t>(b.Offset(id))] = kind;
  return bytes;
}

ZoneEntry Entry(std::initializer_list<float ZoneEntry::*> kinds, bool circle = false) {
  ZoneEntry zone;
  zone.filePattern = "A";
  for (float ZoneEntry::*kind : kinds) zone.*kind = 1;
  if (circle) {
    zone.lat1 = 47;
    zone.lon1 = 8;
    zone.range = 30;
  } else {
    zone.isRectangle = true;
    zone.lat1 = 46;
    zone.lon1 = 7;
    zone.lat2 = 48;
    zone.lon2 = 9;
  }
  return zone;
}

// Runs the entry's editors in the call order on `bytes`, with `observer`
// (or none) told of the records in `area` (or all); returns the count.
float RunEntry(const ZoneEntry& zone, Bytes& bytes, RecordObserver* observer,
               const ZoneThresholds* area = nullptr) {
  MemorySceneryOpener opener;
  opener.files["A.BGL"] = bytes;
  float count = 0;
  EditorContext ctx{opener, zone, kBands, count};
  ctx.observer = observer;
  ctx.observedArea = area;
  ForEachEditorCall(zone, [&](SectionKind section, int level) {
    EditSection(ctx, section, "A.BGL", level);
  });
  bytes = opener.files["A.BGL"];
  return count;
}

struct ObservedCase {
  const char* name;
  ZoneEntry zone;
  int disabled;
};

TEST(ObservedEditors, ChangeWhatTheUnobservedDoAndReportExactlyTheChangedBytes) {
  const ObservedCase cases[] = {
      {"AllKinds",
       Entry({&ZoneEntry::vor, &ZoneEntry::ils, &ZoneEntry::ndb, &ZoneEntry::imo, &ZoneEntry::com,
              &ZoneEntry::sce, &ZoneEntry::tex}),
       8},
      {"AllKindsInACircle",
       Entry({&ZoneEntry::vor, &ZoneEntry::ils, &ZoneEntry::ndb, &ZoneEntry::imo, &ZoneEntry::com,
              &ZoneEntry::sce, &ZoneEntry::tex},
             true),
       8},
      {"VorOnly", Entry({&ZoneEntry::vor}), 1},
      {"IlsOnly", Entry({&ZoneEntry::ils}), 1},
      {"TexOnly", Entry({&ZoneEntry::tex}), 2},
  };
  const Bytes original = Mixed();
  for (const ObservedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes plain = original;
    Bytes observed = original;
    Recorder recorder;
    EXPECT_EQ(RunEntry(c.zone, plain, nullptr), c.disabled);
    EXPECT_EQ(RunEntry(c.zone, observed, &recorder), c.disabled);
    EXPECT_EQ(observed, plain);

    // Every field of a disabled record holds, before, the file's bytes and,
    // after, the run's; together they cover every changed byte.
    Bytes covered(original.size(), 0);
    int disabled = 0;
    for (const RecordMet& m : recorder.met) {
      if (!m.disabled) {
        EXPECT_EQ(m.fieldCount, 0);
        continue;
      }
      ++disabled;
      EXPECT_GT(m.fieldCount, 0);
      for (int i = 0; i < m.fieldCount; ++i) {
        const FieldChange& f = m.fields[i];
        ASSERT_GE(f.size, 1);
        ASSERT_LE(f.offset + f.size, static_cast<int64_t>(original.size()));
        EXPECT_EQ(std::memcmp(f.before, &original[f.offset], f.size), 0) << m.offset;
        EXPECT_EQ(std::memcmp(f.after, &plain[f.offset], f.size), 0) << m.offset;
        for (int k = 0; k < f.size; ++k) covered[f.offset + k] = 1;
      }
    }
    EXPECT_EQ(disabled, c.disabled);
    for (size_t i = 0; i < original.size(); ++i)
      EXPECT_TRUE(original[i] == plain[i] || covered[i]) << "byte " << i;
  }
}

TEST(ObservedEditors, ReportEveryRecordTheirWalksMeetWhereItLies) {
  std::map<int64_t, ObjectKind> offsets;
  Bytes bytes = Mixed(&offsets);
  // The entry names VOR only: the ILS records of its section are reported
  // too, kept.
  Recorder recorder;
  RunEntry(Entry({&ZoneEntry::vor}), bytes, &recorder);
  std::map<ObjectKind, int> met;
  for (const RecordMet& m : recorder.met) {
    ASSERT_TRUE(offsets.count(m.offset)) << m.offset;
    EXPECT_EQ(m.kind, offsets[m.offset]);
    ++met[m.kind];
    const bool inside = std::abs(m.latitude - 47) < 0.01 && std::abs(m.longitude - 8) < 0.01;
    const bool outside = std::abs(m.latitude - 30) < 0.01 && std::abs(m.longitude - 30) < 0.01;
    EXPECT_TRUE(inside || outside) << m.latitude << " " << m.longitude;
    EXPECT_EQ(m.disabled, inside && m.kind == ObjectKind::kVor);
  }
  EXPECT_EQ(met, (std::map<ObjectKind, int>{{ObjectKind::kVor, 2}, {ObjectKind::kIls, 2}}));
}

// With an observed area, the records outside it are not reported, the
// disabled ones always are, and the run changes what it changes without.
TEST(ObservedEditors, ReportOnlyTheRecordsOfTheObservedArea) {
  const Bytes original = Mixed();
  const ZoneEntry zone = Entry({&ZoneEntry::vor, &ZoneEntry::ndb});
  ZoneEntry nowhere = Entry({});
  nowhere.lat1 = nowhere.lat2 = 10;  // holds no record
  ZoneEntry around30 = Entry({});
  around30.lat1 = 29, around30.lat2 = 31, around30.lon1 = 29, around30.lon2 = 31;
  struct Case {
    const char* name;
    const ZoneEntry* area;
    int reported;  // VOR/ILS and NDB records: the disabled VOR and NDB, and
                   // those the area holds
  } cases[] = {{"nowhere", &nowhere, 2}, {"around 30N 30E", &around30, 5}, {"all", nullptr, 6}};
  Bytes plain = original;
  RunEntry(zone, plain, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ZoneThresholds> area;
    if (c.area) area.emplace(*c.area);
    Bytes bytes = original;
    Recorder recorder;
    EXPECT_EQ(RunEntry(zone, bytes, &recorder, area ? &*area : nullptr), 2);
    EXPECT_EQ(bytes, plain);
    EXPECT_EQ(static_cast<int>(recorder.met.size()), c.reported);
    int disabled = 0;
    for (const RecordMet& m : recorder.met) disabled += m.disabled;
    EXPECT_EQ(disabled, 2);
  }
}

TEST(ObservedEditors, FieldCutByTheEndOfTheFileHoldsOnlyItsBytesInside) {
  SceneryBuilder b;
  // A longitude value below 256: the field's first byte is all of it.
  const SceneryBuilder::RecordId vor = b.AddVor(PositionAt(47, 0.001));
  Bytes bytes = b.Build();
  // The file ends after the first byte of the longitude field.
  bytes.resize(b.Offset(vor) + 9);
  ZoneEntry zone = Entry({&ZoneEntry::vor});
  zone.lon1 = -1;
  zone.lon2 = 1;
  Recorder recorder;
  RunEntry(zone, bytes, &recorder);
  ASSERT_EQ(recorder.met.size(), 1u);
  const RecordMet& m = recorder.met[0];
  ASSERT_TRUE(m.disabled);
  ASSERT_EQ(m.fieldCount, 2);
  EXPECT_EQ(m.fields[0].size, 3);
  EXPECT_EQ(m.fields[1].offset, static_cast<int64_t>(b.Offset(vor) + 8));
  EXPECT_EQ(m.fields[1].size, 1);
}

// Rows outside the zone that the observer wants to hear of are walked for
// it, but cost the walk's work bound nothing: zonewipe passes them over, and
// the observed walk must end where and as zonewipe's does. A level-1 grid
// whose 40 rows all point to one run of 40 cells: the first row lies in
// the zone's latitudes, the 39 others beside them (1,599 steps, more than
// the file has bytes).
TEST(ObservedEditors, RowsHeardBesideTheZoneCostTheWorkBoundNothing) {
  constexpr int kRows = 40, kCells = 40;
  const int16_t inZone = 33, beside = 20;
  const int64_t run = 128 + 7 * kRows;
  Bytes bytes(static_cast<size_t>(run + 10 * kCells + 1), 0);
  auto put = [&](int64_t at, int64_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(26, 128, 4);  // the level-1 grid's section pointer
  for (int k = 0; k < kRows; ++k) {
    const int64_t e = 128 + 7 * k;
    put(e, k + 1 < kRows ? 1 : 0, 1);
    put(e + 1, k == 0 ? inZone : beside, 2);
    put(e + 3, run - 128, 4);
  }
  for (int c = 0; c < kCells; ++c) put(run + 10 * c, 4, 1);  // column 0
  bytes.back() = 0xFF;
  const std::optional<TexCentre> zoneRow = TexCellCentreDegrees(kBands, 1, 0, inZone);
  const std::optional<TexCentre> besideRow = TexCellCentreDegrees(kBands, 1, 0, beside);
  ASSERT_TRUE(zoneRow && besideRow);
  ZoneEntry zone = Entry({&ZoneEntry::tex});
  zone.lat1 = static_cast<float>(zoneRow->latitude - 0.1);
  zone.lat2 = static_cast<float>(zoneRow->latitude + 0.1);
  zone.lon1 = 100;  // no cell inside
  zone.lon2 = 110;
  ZoneEntry around = Entry({});
  around.lat1 = static_cast<float>(besideRow->latitude - 1);
  around.lat2 = static_cast<float>(zoneRow->latitude + 1);
  around.lon1 = -179;
  around.lon2 = 179;
  const ZoneThresholds heard(around);
  for (const bool observed : {false, true}) {
    SCOPED_TRACE(observed ? "observed" : "unobserved");
    MemorySceneryOpener opener;
    opener.files["A.BGL"] = bytes;
    float count = 0;
    Recorder recorder;
    EditorContext ctx{opener, zone, kBands, count};
    if (observed) {
      ctx.observer = &recorder;
      ctx.heardRows = &heard;
    }
    EXPECT_NO_THROW(EditTexSection(ctx, "A.BGL", 1));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(opener.files["A.BGL"], bytes);
    int zoneCells = 0, besideCells = 0;
    for (const RecordMet& m : recorder.met)
      (m.latitude < zoneRow->latitude - 1 ? besideCells : zoneCells) += 1;
    EXPECT_EQ(zoneCells, observed ? kCells : 0);
    // Heard until their own bound, as many steps as the file has bytes.
    EXPECT_GE(besideCells, observed ? kCells : 0);
    EXPECT_LE(besideCells, static_cast<int>(bytes.size()));
  }
}

// The read-only walk of every section reports each record once, at its
// offset, and changes nothing; texture rows far from any zone are walked.
TEST(SectionInventory, ReportsEveryRecordAndWritesNothing) {
  std::map<int64_t, ObjectKind> offsets;
  const Bytes original = Mixed(&offsets);
  MemorySceneryOpener opener;
  opener.files["A.BGL"] = original;
  Recorder recorder;
  for (const ObjectKind kind : {ObjectKind::kVor, ObjectKind::kNdb, ObjectKind::kMarker,
                                ObjectKind::kCom, ObjectKind::kScenery})
    WalkSection(opener, "A.BGL", kind, 0, kBands, recorder);
  for (int level = 1; level <= 6; ++level)
    WalkSection(opener, "A.BGL", ObjectKind::kTexture, level, kBands, recorder);
  std::map<int64_t, ObjectKind> met;
  for (const RecordMet& m : recorder.met) {
    EXPECT_FALSE(m.disabled);
    EXPECT_EQ(m.level != 0, m.kind == ObjectKind::kTexture);
    EXPECT_TRUE(met.emplace(m.offset, m.kind).second) << "twice: " << m.offset;
  }
  EXPECT_EQ(met, offsets);
  EXPECT_EQ(opener.files["A.BGL"], original);
}

}  // namespace
}  // namespace zw
