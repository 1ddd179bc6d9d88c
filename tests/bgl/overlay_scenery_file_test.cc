// Scenery files whose writes stay in memory: the dry run of the editors
// leaves every file as it was and reads back what the real run writes.
#include "bgl/overlay_scenery_file.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

#include "bgl/editors.h"
#include "geo/coordinates.h"
#include "platform/platform_error.h"
#include "scenery_builder/scenery_builder.h"
#include "scenery_builder/tex_cell_grid.h"
#include "support/memory_disk.h"
#include "zonelist/object_kinds.h"

namespace zw {
namespace {

using Bytes = std::vector<uint8_t>;

const LatitudeBands kBands = BuildLatitudeBandTable();

// A MemoryDisk that refuses to open a file for writing, and on which some
// names are links to others (same identity; the test keeps their bytes
// alike).
class ReadOnlyDisk : public MemoryDisk {
 public:
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override {
    throw PlatformError("opened for writing: " + path);
  }
  FileIdentity Identity(const std::string& path) override {
    const auto it = links.find(path);
    return MemoryDisk::Identity(it == links.end() ? path : it->second);
  }
  std::map<std::string, std::string> links;  // name -> the name it links to
};

std::string Scenery() {
  SceneryBuilder b;
  for (const RawPosition at : {PositionAt(47, 8), PositionAt(30, 30)}) {
    b.AddVor(at);
    b.AddIls(at, PositionAt(1, 1));
    b.AddNdb(at);
    b.AddMarker(MarkerKind::kOuter, at);
    b.AddCom(at);
    b.AddObject(5, at);
    const TexCellIndex cell = NearestTexCell(kBands, 2, 47, 8);
    b.AddTexCell(2, cell.row, cell.column);
  }
  const Bytes bytes = b.Build();
  return std::string(bytes.begin(), bytes.end());
}

ZoneEntry AllKindsAround47N8E() {
  ZoneEntry zone;
  zone.filePattern = "A";
  for (const KindWord& kind : KindWords()) zone.*kind.flag = 1;
  zone.lat1 = 47;
  zone.lon1 = 8;
  zone.range = 20;
  return zone;
}

// Runs every editor of the entry on `name` through `opener`; the count.
float EditAll(SceneryOpener& opener, const std::string& name, const ZoneEntry& zone) {
  float count = 0;
  EditorContext ctx{opener, zone, kBands, count};
  ForEachEditorCall(zone, [&](SectionKind section, int level) {
    EditSection(ctx, section, name, level);
  });
  return count;
}

std::string ReadAll(SceneryOpener& opener, const std::string& name) {
  std::unique_ptr<SceneryFile> file = opener.Open(name);
  std::string bytes(static_cast<size_t>(file->Length()), '\0');
  file->Read(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return bytes;
}

// Records of every kind round the zone's edge, some 400 KB of them, so that
// many straddle the edges of the windows a file is read through.
std::string LargeScenery() {
  std::mt19937 random(11);
  auto near = [&](double centre) {
    return centre + std::uniform_real_distribution<double>(-0.5, 0.5)(random);
  };
  SceneryBuilder b;
  for (int i = 0; i < 1500; ++i) {
    const RawPosition at = PositionAt(near(47), near(8));
    b.AddVor(at);
    b.AddIls(at, PositionAt(near(47), near(8)));
    b.AddNdb(at);
    b.AddMarker(MarkerKind::kOuter, at);
    b.AddCom(at, 12 + static_cast<int>(random() % 30));
    b.AddObject(5, at, 16 + static_cast<int>(random() % 200));
    const TexCellIndex cell = NearestTexCell(kBands, 1 + static_cast<int>(random() % 6),
                                             near(47), near(8));
    b.AddTexCell(1 + static_cast<int>(random() % 6), cell.row, cell.column);
  }
  const Bytes bytes = b.Build();
  return std::string(bytes.begin(), bytes.end());
}

TEST(OverlaySceneryOpener, DryRunReadsBackTheRealRunAndWritesNothing) {
  const ZoneEntry zone = AllKindsAround47N8E();
  for (const std::string& scenery : {Scenery(), LargeScenery()}) {
    SCOPED_TRACE(scenery.size());
    MemoryDisk real;
    real.files["scenery/A.BGL"] = scenery;
    DiskSceneryOpener realOpener(real, "scenery/");
    const float realCount = EditAll(realOpener, "A.BGL", zone);
    ASSERT_GT(realCount, 0);

    ReadOnlyDisk disk;
    disk.files["scenery/A.BGL"] = scenery;
    OverlaySceneryOpener opener(disk, "scenery/");
    EXPECT_EQ(EditAll(opener, "A.BGL", zone), realCount);
    EXPECT_EQ(disk.files["scenery/A.BGL"], scenery);
    EXPECT_EQ(ReadAll(opener, "A.BGL"), real.files["scenery/A.BGL"]);

    // Only the bytes that differ are held.
    size_t changed = 0;
    for (size_t i = 0; i < scenery.size(); ++i)
      changed += scenery[i] != real.files["scenery/A.BGL"][i];
    EXPECT_EQ(opener.HeldBytes(), changed);
    ASSERT_NE(opener.Changes("scenery/A.BGL"), nullptr);
    EXPECT_EQ(opener.Changes("scenery/A.BGL")->size(), changed);
  }
}

TEST(OverlaySceneryOpener, TwoNamesOfOneFileShareTheirChangesACopyDoesNot) {
  const ZoneEntry zone = AllKindsAround47N8E();
  ReadOnlyDisk disk;
  disk.files = {{"A.BGL", Scenery()}, {"LINK.BGL", Scenery()}, {"COPY.BGL", Scenery()}};
  disk.links["LINK.BGL"] = "A.BGL";
  OverlaySceneryOpener opener(disk, "");
  const float first = EditAll(opener, "A.BGL", zone);
  const std::string edited = ReadAll(opener, "A.BGL");
  EXPECT_NE(edited, Scenery());
  EXPECT_EQ(ReadAll(opener, "LINK.BGL"), edited);
  EXPECT_EQ(ReadAll(opener, "COPY.BGL"), Scenery());
  EXPECT_EQ(opener.Changes("COPY.BGL"), nullptr);

  // The link's walk meets the records the first one disabled at 0/0,
  // outside this zone: it disables nothing more.
  EXPECT_EQ(EditAll(opener, "LINK.BGL", zone), 0);
  EXPECT_EQ(EditAll(opener, "COPY.BGL", zone), first);
}

TEST(OverlaySceneryOpener, MissingFileFailsAsAnOpen) {
  ReadOnlyDisk disk;
  OverlaySceneryOpener opener(disk, "");
  EXPECT_THROW(opener.Open("GONE.BGL"), PlatformError);
}

// A file whose size changes during a pass that wrote to it was written by
// someone else: the pass ends as zonewipe's would. One that was only read
// goes on.
TEST(OverlaySceneryOpener, APassThatWroteFailsOnAFileThatChangedSize) {
  ReadOnlyDisk disk;
  disk.files["A.BGL"] = Scenery();
  OverlaySceneryOpener opener(disk, "");
  {
    std::unique_ptr<SceneryFile> file = opener.Open("A.BGL");
    uint8_t b = 0;
    file->Read(0, &b, 1);
    disk.files["A.BGL"] += "more";
    EXPECT_NO_THROW(file->Flush());
  }
  opener.LetGo();
  std::unique_ptr<SceneryFile> file = opener.Open("A.BGL");
  const uint8_t zero = 0;
  file->Write(10, &zero, 1);
  disk.files["A.BGL"].pop_back();
  try {
    file->Flush();
    ADD_FAILURE() << "the pass went on";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write A.BGL: changed size while being edited");
  }
}

TEST(ChangedBytes, HoldsOnlyWhatDiffersFromTheFile) {
  const uint8_t base[6] = {1, 2, 3, 4, 5, 6};
  ChangedBytes changes;
  changes.Write(100, base, base, 6);  // written back as it is
  EXPECT_EQ(changes.size(), 0u);

  const uint8_t moved[6] = {1, 0, 0, 4, 0, 6};
  changes.Write(100, moved, base, 6);
  EXPECT_EQ(changes.size(), 3u);
  uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  changes.Apply(99, out, 8);  // one byte before, one after
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{9, 9, 0, 0, 9, 0, 9, 9}));

  // A byte set back to the file's value is no longer held: the file's own
  // value is the one kept, not the standing one (the held byte shows there).
  const uint8_t standing[2] = {0, 4};
  const uint8_t back[2] = {3, 4};
  changes.Write(102, back, standing, 2);
  EXPECT_EQ(changes.size(), 2u);
  uint8_t part[2] = {7, 7};
  changes.Apply(102, part, 2);
  EXPECT_EQ(part[0], 7);
}

// Random writes over a small file, each handed the bytes as the file reads
// them then: what is held is exactly the bytes that differ from the file's
// own, with their last value.
TEST(ChangedBytes, HoldsExactlyTheBytesThatDifferFromTheFile) {
  std::mt19937 random(5);
  std::vector<uint8_t> own(80);
  for (uint8_t& b : own) b = static_cast<uint8_t>(random() % 3);
  std::vector<uint8_t> now = own;  // the file as it reads with the changes
  ChangedBytes changes;
  for (int i = 0; i < 3000; ++i) {
    const size_t at = random() % 70, n = 1 + random() % 10;
    std::vector<uint8_t> data(n);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random() % 3);
    const std::vector<uint8_t> standing(now.begin() + at, now.begin() + at + n);
    changes.Write(static_cast<int64_t>(at), data.data(), standing.data(), n);
    std::copy(data.begin(), data.end(), now.begin() + at);
    std::vector<uint8_t> read = own;
    changes.Apply(0, read.data(), read.size());
    ASSERT_EQ(read, now) << "write " << i;
    size_t differing = 0;
    for (size_t k = 0; k < own.size(); ++k) differing += own[k] != now[k];
    ASSERT_EQ(changes.size(), differing) << "write " << i;
  }
}

}  // namespace
}  // namespace zw
