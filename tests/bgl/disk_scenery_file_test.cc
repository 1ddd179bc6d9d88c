// Scenery files on disk read through windows: every read and write must act
// exactly as on the in-memory file, and every editor must come to the same
// bytes and counts on disk as in memory.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "platform/native_platform.h"
#include "platform/platform_error.h"
#include "scenery_builder/scenery_builder.h"
#include "scenery_builder/tex_cell_grid.h"
#include "support/memory_disk.h"
#include "support/memory_scenery_file.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct DiskSceneryFileTest : ::testing::Test {
  ScratchDir scratch{"zonewipe-scenery"};

  void Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream(dir + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get(const std::string& name) const {
    std::ifstream in(dir + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir = scratch.str() + "/";
  NativeDisk disk;
};

Bytes RandomBytes(std::mt19937_64& random, size_t n) {
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(random());
  return b;
}

// Reads of every size and place (inside the windows, across their ends,
// past the end of the file, through every read entry point) and writes in
// between, held back or not, against the same calls on the in-memory file.
TEST_F(DiskSceneryFileTest, ReadsAndWritesActAsOnTheFileInMemory) {
  std::mt19937_64 random(3);
  for (size_t length : {size_t{0}, size_t{1}, size_t{300}, size_t{70000}, size_t{900000}}) {
    Bytes mirror = RandomBytes(random, length);
    Put("F.BGL", mirror);
    DiskSceneryOpener opener(disk, dir);
    std::unique_ptr<SceneryFile> file = opener.Open("F.BGL");
    MemorySceneryFile memory(mirror);
    ASSERT_EQ(file->Length(), static_cast<int64_t>(length));
    int64_t walk = 0;  // a walk forward in small steps, as the editors go
    for (int i = 0; i < 8000; ++i) {
      const uint64_t r = random();
      int64_t offset;
      size_t n;
      switch (r % 4) {
        case 0:  // anywhere, up to a little past the end
          offset = static_cast<int64_t>(random() % (length + 600));
          n = 1 + random() % 64;
          break;
        case 1:  // a large read
          offset = static_cast<int64_t>(random() % (length + 10));
          n = random() % 300000;
          break;
        default:
          walk = (walk + static_cast<int64_t>(random() % 40)) % static_cast<int64_t>(length + 50);
          offset = walk;
          n = 1 + random() % 54;
          break;
      }
      if ((r >> 8) % 10 == 0) {
        const Bytes data = RandomBytes(random, n % 60);
        file->Write(offset, data.data(), data.size());
        memory.Write(offset, data.data(), data.size());
        continue;
      }
      Bytes want(n), got(n, 0xCC);
      bool wantWhole = memory.Read(offset, want.data(), n);
      bool gotWhole;
      switch ((r >> 12) % 4) {
        case 0:
          gotWhole = file->Read(offset, got.data(), n);
          break;
        case 1:
          gotWhole = file->Get(offset, got.data(), n);
          break;
        case 2: {
          Bytes buffer(n);
          const uint8_t* at = file->Fetch(offset, n, buffer.data(), gotWhole);
          got.assign(at, at + n);
          break;
        }
        default:
          got.assign(1, file->ReadByte(offset));
          want.resize(1);
          gotWhole = wantWhole = true;
          break;
      }
      ASSERT_EQ(gotWhole, wantWhole) << "length " << length << " at " << offset << " n " << n;
      ASSERT_EQ(got, want) << "length " << length << " at " << offset << " n " << n;
    }
    EXPECT_THROW(file->ReadByte(-1), PlatformError);
    uint8_t b[4];
    EXPECT_THROW(file->Get(-3, b, 4), PlatformError);
    EXPECT_THROW(file->Write(-1, b, 1), PlatformError);
    file->Flush();
    EXPECT_EQ(Get("F.BGL"), mirror) << "length " << length;
    file.reset();
  }
}

// A file cut short by someone else while it is open: what was not read
// before reads as zero; nothing fails.
TEST_F(DiskSceneryFileTest, AFileThatShrinksReadsAsZero) {
  std::mt19937_64 random(4);
  const Bytes bytes = RandomBytes(random, 400000);
  Put("F.BGL", bytes);
  DiskSceneryOpener opener(disk, dir);
  std::unique_ptr<SceneryFile> file = opener.Open("F.BGL");
  EXPECT_EQ(file->ReadByte(10), bytes[10]);
  fs::resize_file(dir + "F.BGL", 1000);
  uint8_t out[8];
  EXPECT_TRUE(file->Get(300000, out, sizeof out));
  EXPECT_EQ(Bytes(out, out + 8), Bytes(8, 0));
  EXPECT_EQ(file->ReadByte(999), bytes[999]);
}

// A file whose size another program changes while it is open: the next
// write of what was held back fails, naming the file, and writes nothing,
// so a shortened file does not grow back. On the real disk and on one in
// memory.
TEST_F(DiskSceneryFileTest, AWriteAfterTheSizeChangedFails) {
  const Bytes bytes(265, 0x5A);
  const uint8_t zeros[6] = {};
  for (size_t changed : {size_t{140}, size_t{264}, size_t{300}}) {
    SCOPED_TRACE(changed);
    Put("F.BGL", bytes);
    MemoryDisk memory("/m");
    memory.files["F.BGL"] = std::string(bytes.begin(), bytes.end());
    auto cut = [&] { fs::resize_file(dir + "F.BGL", changed); };
    auto onDisk = [&] { return Get("F.BGL"); };
    struct OnDisk {
      Disk& disk;
      std::string dir;
      std::function<void()> change;
      std::function<Bytes()> contents;
    } places[] = {
        {disk, dir, cut, onDisk},
        {memory, "", [&] { memory.files["F.BGL"].resize(changed, 'x'); },
         [&] { return Bytes(memory.files["F.BGL"].begin(), memory.files["F.BGL"].end()); }},
    };
    for (OnDisk& place : places) {
      Put("F.BGL", bytes);
      DiskSceneryOpener opener(place.disk, place.dir);
      std::unique_ptr<SceneryFile> file = opener.Open("F.BGL");
      file->Write(200, zeros, sizeof zeros);
      EXPECT_EQ(file->ReadByte(200), 0);
      file->Flush();  // unchanged yet: written
      place.change();
      try {
        file->Write(100, zeros, sizeof zeros);
        file->Flush();
        ADD_FAILURE() << "the write went ahead";
      } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write " + ShownPath(place.dir + "F.BGL") +
                      ": changed size while being edited");
      }
      file.reset();
      const Bytes after = place.contents();
      EXPECT_EQ(after.size(), changed);
      EXPECT_EQ(after[100], 0x5A);
    }
  }
}

// Random scenery with objects on both sides of the zones' borders, every
// record kind the walks step over (and random bytes over part of it, for
// walks that end in odd places): every editor leaves the same bytes and
// count on disk (its walks stepping through windows, across their ends,
// its writes held back) as in memory with the whole file in view and in
// memory without a view (every step through a read).
TEST_F(DiskSceneryFileTest, EditorsActAsOnTheFileInMemory) {
  const LatitudeBands bands = BuildLatitudeBandTable();
  std::mt19937_64 random(9);
  auto near = [&](double centre, double spread) {
    return centre + std::uniform_real_distribution<double>(-spread, spread)(random);
  };
  ZoneEntry rectangle;
  rectangle.isRectangle = true;
  rectangle.lat1 = 49.8f, rectangle.lon1 = 0.7f, rectangle.lat2 = 50.2f, rectangle.lon2 = 1.3f;
  ZoneEntry circle;
  circle.lat1 = 50, circle.lon1 = 1, circle.range = 25;
  for (ZoneEntry* zone : {&rectangle, &circle}) {
    zone->com = zone->ndb = zone->vor = zone->imo = zone->tex = zone->sce = zone->ils = 1;
    zone->filePattern = "*";
  }
  for (int fileIndex = 0; fileIndex < 12; ++fileIndex) {
    SceneryBuilder b;
    const int records = fileIndex < 6 ? 40 : 6000;
    for (int i = 0; i < records; ++i) {
      const RawPosition at = PositionAt(near(50, 0.6), near(1, 0.9));
      static constexpr uint8_t kLengthKinds[] = {7, 60, 62, 100, 101};
      static constexpr Section kSections[] = {Section::kVorIls, Section::kNdb,
                                              Section::kMarker, Section::kCom};
      switch (random() % 13) {
        case 9: b.AddSkip(kSections[random() % 4]); break;
        case 10: b.AddFiller(kSections[random() % 4]); break;
        case 11:
          b.AddLengthPrefixed(kLengthKinds[random() % 5], 2 + static_cast<int>(random() % 254));
          break;
        case 12: b.AddComBlock(3 + static_cast<int>(random() % 600)); break;
        case 0: b.AddVor(at); break;
        case 1: b.AddIls(at, PositionAt(near(50, 1), near(1, 1))); break;
        case 2: b.AddNdb(at); break;
        case 3: b.AddMarker(MarkerKind::kMiddle, at); break;
        case 4: b.AddCom(at, 12 + static_cast<int>(random() % 30)); break;
        case 5: b.AddObject(8, at, 16 + static_cast<int>(random() % 400)); break;
        case 6: b.AddSkip(Section::kScene); break;
        default: {
          const int level = 1 + static_cast<int>(random() % 6);
          const TexCellIndex cell = NearestTexCell(bands, level, near(50, 1), near(1, 1));
          b.AddTexCell(level, cell.row, cell.column);
          break;
        }
      }
    }
    Bytes bytes = b.Build();
    if (fileIndex % 3 == 2) {  // scribbled over: walks end or jump anywhere
      for (int i = 0; i < 40; ++i) bytes[128 + random() % (bytes.size() - 128)] = random();
    }
    for (const ZoneEntry* zone : {&rectangle, &circle}) {
      MemorySceneryOpener stepByStep, inView;
      stepByStep.withView = false;
      stepByStep.files["S.BGL"] = inView.files["S.BGL"] = bytes;
      float stepCount = 0, viewCount = 0;
      EditorContext bySteps{stepByStep, *zone, bands, stepCount};
      EditorContext byView{inView, *zone, bands, viewCount};
      auto RunAll = [](EditorContext& ctx) {
        try {
          EditComSection(ctx, "S.BGL");
          EditSceneSection(ctx, "S.BGL");
          EditNdbSection(ctx, "S.BGL");
          EditMarkerSection(ctx, "S.BGL");
          EditVorIlsSection(ctx, "S.BGL");
          for (int level = 1; level <= 6; ++level) EditTexSection(ctx, "S.BGL", level);
        } catch (const PlatformError&) {
          ctx.fileDeletedCount += 1000000;  // must fail alike
        }
      };
      RunAll(bySteps);
      RunAll(byView);
      EXPECT_EQ(viewCount, stepCount) << "file " << fileIndex;
      EXPECT_EQ(inView.files["S.BGL"], stepByStep.files["S.BGL"]) << "file " << fileIndex;
      Put("S.BGL", bytes);
      DiskSceneryOpener onDisk(disk, dir);
      float diskCount = 0;
      EditorContext fromDisk{onDisk, *zone, bands, diskCount};
      RunAll(fromDisk);
      EXPECT_EQ(diskCount, stepCount) << "file " << fileIndex;
      EXPECT_EQ(Get("S.BGL"), stepByStep.files["S.BGL"]) << "file " << fileIndex;
      if (fileIndex % 3 != 2) {
        EXPECT_GT(stepCount, 0) << "file " << fileIndex;
      }
    }
  }
}

// A memory disk that counts the binary files it opened and those still open.
class CountingDisk : public MemoryDisk {
 public:
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override {
    struct Counted : BinaryFile {
      Counted(std::unique_ptr<BinaryFile> inner, int& open) : inner(std::move(inner)), open(open) {
        ++open;
      }
      ~Counted() override { --open; }
      int64_t Length() override { return inner->Length(); }
      size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
        return inner->ReadAt(offset, out, n);
      }
      void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
        inner->WriteAt(offset, data, n);
      }
      std::unique_ptr<BinaryFile> inner;
      int& open;
    };
    ++opened;
    return std::make_unique<Counted>(MemoryDisk::OpenBinary(path), open);
  }
  int opened = 0;
  int open = 0;
};

// The editor calls on one file share one open file: a call after the first
// on the same name goes on with it (and with its bytes, its own writes
// among them); another name, LetGo and the opener's end close it.
TEST(DiskSceneryOpenerTest, EditorCallsOnOneFileShareItsOpenFile) {
  CountingDisk disk;
  SceneryBuilder b;
  b.AddNdb(PositionAt(47, 8));
  b.AddNdb(PositionAt(10, 10));
  const Bytes bytes = b.Build();
  disk.files["A.BGL"] = disk.files["B.BGL"] = std::string(bytes.begin(), bytes.end());
  const LatitudeBands bands = BuildLatitudeBandTable();
  ZoneEntry zone;
  zone.lat1 = 47, zone.lon1 = 8, zone.range = 10, zone.ndb = 1, zone.filePattern = "*";
  {
    DiskSceneryOpener opener(disk, "");
    float count = 0;
    EditorContext ctx{opener, zone, bands, count};
    EditNdbSection(ctx, "A.BGL");
    EXPECT_EQ(disk.open, 1);
    const std::string once = disk.files["A.BGL"];
    EXPECT_NE(once, disk.files["B.BGL"]);
    // Disabled records lie at 0N 0E: a zone round it finds them again, in
    // the bytes the first call wrote.
    ZoneEntry origin = zone;
    origin.lat1 = 0, origin.lon1 = 0;
    EditorContext again{opener, origin, bands, count};
    EditNdbSection(again, "A.BGL");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(disk.opened, 1);
    EXPECT_EQ(disk.files["A.BGL"], once);

    EditNdbSection(ctx, "B.BGL");
    EXPECT_EQ(disk.opened, 2);
    EXPECT_EQ(disk.open, 1);
    opener.LetGo();
    EXPECT_EQ(disk.open, 0);
    EditNdbSection(ctx, "B.BGL");
    EXPECT_EQ(disk.opened, 3);
    EXPECT_EQ(disk.open, 1);
  }
  EXPECT_EQ(disk.open, 0);
}

}  // namespace
}  // namespace zw
