#include <cmath>
#include <cstdint>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/grid_fixture.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/platform_error.h"
#include "support/memory_scenery_file.h"

namespace zw {
namespace {

using gridfx::Circle;
using gridfx::EditCase;
using gridfx::Harness;
using gridfx::Image;
using gridfx::Rectangle;

const LatitudeBands kBands = BuildLatitudeBandTable();

// ---- Cell geometry ----

struct CentreCase {
  int level;
  int16_t row, column;
  double lat, lon;
};

void PrintTo(const CentreCase& c, std::ostream* os) {
  *os << "level " << c.level << " row " << c.row << " column " << c.column;
}

class TexCellCentreCase : public ::testing::TestWithParam<CentreCase> {};

TEST_P(TexCellCentreCase, MatchesTheGridGeometry) {
  const CentreCase& c = GetParam();
  const std::optional<TexCellPosition> centre =
      TexCellCentre(kBands, c.column, c.row, 1 << (c.level - 1));
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->latitude, c.lat, 5e-6);
  EXPECT_NEAR(centre->longitude, c.lon, 5e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TexCellCentreCase,
    ::testing::Values(
        CentreCase{1, 0, 0, 0.704320, 0.703078},
        CentreCase{1, -1, -1, -0.704320, -0.703078},
        CentreCase{2, 3, 5, 2.465120, 3.866928},
        // Southern rows at level 2 count away from the equator.
        CentreCase{2, -1, 0, -0.352160, 0.351539},
        CentreCase{2, -2, 0, -1.056480, 0.351539},
        CentreCase{2, -3, 0, -1.760800, 0.351539},
        // Column 128's east neighbour is column -127: the cell straddles 180.
        CentreCase{1, 0, 128, 0.704320, -179.284838},
        // Above 128 a column lies west of 0: 200 is -56.
        CentreCase{1, 0, 200, 0.704320, -78.041635}),
    [](const ::testing::TestParamInfo<CentreCase>& info) {
      const auto number = [](int n) {
        return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
      };
      return "Level" + std::to_string(info.param.level) + "Row" + number(info.param.row) +
             "Column" + number(info.param.column);
    });

// The edges the centre is the mean of, south below north and west below
// east, and the cell at 180 degrees on the western side.
TEST(TexCellEdges, BoundTheCentre) {
  struct Case {
    int16_t column, row;
    int s;
    double south, west, north, east;  // NaN: only the order is checked
  };
  const double t1 = kBands.table[1];
  const Case cases[] = {
      {0, 0, 1, 0, 0, t1, kBands.texColumnWidth},
      {0, -1, 1, -t1, 0, 0, kBands.texColumnWidth},
      {128, 0, 1, 0, -179.9879150390625, t1, -178.58176},
      {5, -3, 2, NAN, NAN, NAN, NAN},
      {200, 300, 4, NAN, NAN, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row << " s " << c.s);
    const std::optional<TexCellEdges> edges = TexCellEdgesOf(kBands, c.column, c.row, c.s);
    const std::optional<TexCellPosition> centre = TexCellCentre(kBands, c.column, c.row, c.s);
    ASSERT_TRUE(edges && centre);
    EXPECT_LT(edges->south, edges->north);
    EXPECT_LT(edges->west, edges->east);
    EXPECT_EQ(centre->latitude, (edges->south + edges->north) / 2);
    EXPECT_EQ(centre->longitude, (edges->west + edges->east) / 2);
    if (std::isnan(c.south)) continue;
    EXPECT_DOUBLE_EQ(edges->south, c.south);
    EXPECT_NEAR(edges->west, c.west, 5e-6);
    EXPECT_DOUBLE_EQ(edges->north, c.north);
    EXPECT_NEAR(edges->east, c.east, 5e-6);
  }
  EXPECT_FALSE(TexCellEdgesOf(kBands, 0, 300, 1));
  EXPECT_FALSE(TexCellEdgesOf(kBands, 32767, 0, 1));
}

TEST(TexCellCentre, Row256IsPlacedAsRow255) {
  for (int16_t sign : {1, -1}) {
    auto a = TexCellCentre(kBands, 3, static_cast<int16_t>(sign * 256), 1);
    auto b = TexCellCentre(kBands, 3, static_cast<int16_t>(sign * 255), 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->latitude, b->latitude);
    EXPECT_EQ(a->longitude, b->longitude);
  }
}

TEST(TexCellCentre, BandIndex256IsTheLastBand) {
  // Level 2, row 512: band 256, sub-row 0.
  auto c = TexCellCentre(kBands, 0, 512, 2);
  ASSERT_TRUE(c);
  const auto& t = kBands.table;
  EXPECT_NEAR(c->latitude, t[256] + (t[256] - t[255]) / 4, 1e-12);
  EXPECT_TRUE(TexCellCentre(kBands, 0, 513, 2));
  EXPECT_TRUE(TexCellCentre(kBands, 0, -513, 2));
}

TEST(TexCellCentre, CellsWithoutAPlaceHaveNoCentre) {
  EXPECT_FALSE(TexCellCentre(kBands, 0, 300, 1));    // band 300
  EXPECT_FALSE(TexCellCentre(kBands, 0, -257, 1));   // band 257
  EXPECT_FALSE(TexCellCentre(kBands, 0, 514, 2));    // band 257
  EXPECT_FALSE(TexCellCentre(kBands, 32767, 0, 1));  // no next column
  EXPECT_TRUE(TexCellCentre(kBands, 32766, 0, 1));
  EXPECT_TRUE(TexCellCentre(kBands, -32768, -8223, 32));  // band 256
  EXPECT_FALSE(TexCellCentre(kBands, 0, -8224, 32));       // band 257
}

// ---- Section walk ----

constexpr int64_t kS = 128;  // section start of the fixtures

// A file whose level-n pointer is `pointer` (the other levels' pointers are
// the negative background, so absent).
Image TexFile(int32_t pointer, int level = 1, size_t size = 240) {
  Image image(size);
  image.I32(26 + 4 * (level - 1), pointer);
  return image;
}

Image& Entry(Image& image, int64_t at, uint8_t kind, int16_t row,
             int32_t runOffset) {
  return image.U8(at, kind).I16(at + 1, row).I32(at + 3, runOffset);
}

// A single-cell record; its 7 uninterpreted bytes carry a marker.
Image& Cell(Image& image, int64_t q, int16_t column) {
  return image.U8(q, 4).I16(q + 1, column).Fill(q + 3, 7, 0x7C);
}

// A run record from first to last whose entries hold the cell op byte, so
// that a run walk stepping into them would show.
Image& Run(Image& image, int64_t q, int16_t first, int16_t last) {
  image.U8(q, 5).I16(q + 1, first).I16(q + 3, last);
  return image.Fill(q + 5, 7 * (last - first + 1), 0x04);
}

const ZoneEntry kAll = Rectangle(-90, -180, 90, 180);
const ZoneEntry kNorthEast = Rectangle(10, 10, 20, 20);

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases;
  auto add = [&](const char* name, const Image& before, const ZoneEntry& zone,
                 const Image& after, float count) {
    cases.push_back({name, before, zone, after, count});
  };

  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    Cell(f, 135, 0).U8(145, 0xFF);
    Image after = f;
    after.I16(136, 128);
    add("CellInsideMovesToColumn128", f, kAll, after, 1);
    add("CellOutsideIsUnchanged", f, kNorthEast, f, 0);

    // The centre of row 0, column 0 is (T(1)/2, width/2), both singles.
    const float lat = static_cast<float>(kBands.table[1] / 2);
    const float lon = static_cast<float>(kBands.texColumnWidth / 2);
    add("CentreOnTheNorthEastCornerIsInside", f, Rectangle(0, 0, lat, lon),
        after, 1);
    add("CentreJustPastTheCornerIsOutside", f,
        Rectangle(0, 0, std::nextafter(lat, 0.0f), lon), f, 0);
    const float d = ZoneDistance(lat, lon, 1, 1);
    add("RangeEqualToDistanceIsOutside", f, Circle(1, 1, d), f, 0);
    add("RangeJustAboveDistanceIsInside", f,
        Circle(1, 1, std::nextafter(d, INFINITY)), after, 1);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    Cell(f, 135, 128).U8(145, 0xFF);
    add("DisabledCellCountedAgain", f, kAll, f, 1);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    Run(f, 135, 10, 12);  // 26 bytes
    Cell(f, 161, 0).U8(171, 0xFF);
    Image after = f;
    after.I16(162, 128);
    add("RunRecordOfThreeColumnsIsSkippedAs26Bytes", f, kAll, after, 1);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    f.U8(135, 5).I16(136, 10).I16(138, 9);  // no columns: 5 bytes
    Cell(f, 140, 0).U8(150, 0xFF);
    Image after = f;
    after.I16(141, 128);
    add("EmptyRunRecordIsFiveBytes", f, kAll, after, 1);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    f.U8(135, 5).I16(136, 10).I16(138, 8);  // size 5 - 7 = -2
    Cell(f, 140, 0).U8(150, 0xFF);
    add("BackwardRunRecordEndsTheRun", f, kAll, f, 0);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 7);
    f.U8(135, 7);
    Cell(f, 136, 0).U8(146, 0xFF);
    add("OtherOpEndsTheRun", f, kAll, f, 0);
  }
  {
    // Runs A and B are walked, B's entry is the last; C is never reached.
    Image f = TexFile(kS);
    Entry(f, 128, 1, 0, 21);
    Entry(f, 135, 0, 1, 32);
    Entry(f, 142, 1, 2, 43);
    Cell(f, 149, 0).U8(159, 0xFF);
    Cell(f, 160, 0).U8(170, 0xFF);
    Cell(f, 171, 0).U8(181, 0xFF);
    Image after = f;
    after.I16(150, 128).I16(161, 128);
    add("LastDirectoryEntryIsWalkedAndEndsTheDirectory", f, kAll, after, 2);
  }
  {
    // Three entries of kind 1 up to the end of the file, each naming the
    // same run before the section start; the cell is counted once per row.
    Image f = TexFile(kS, 1, 150);
    Cell(f, 110, 0).U8(120, 0xFF);
    Entry(f, 128, 1, 0, -18);
    Entry(f, 135, 1, 0, -18);
    Entry(f, 142, 1, 0, -18);
    f.U8(149, 1);
    Image after = f;
    after.I16(111, 128);
    add("DirectoryWithoutLastEntryEndsAtFileEnd", f, kAll, after, 3);
  }
  {
    // Cells to the end of the file; the last one's column field straddles
    // the end: its low byte is rewritten and the cell is counted.
    Image f = TexFile(kS, 1, 157);
    Entry(f, 128, 0, 0, 7);
    Cell(f, 135, 0);
    Cell(f, 145, 1);
    Cell(f, 155, 5);
    Image after = f;
    after.I16(136, 128).I16(146, 128).U8(156, 0x80);
    add("CellStraddlingTheEndIsWrittenInsideAndCounted", f, kAll, after, 3);
  }
  {
    // The op byte is the last byte of the file: fewer than two bytes remain,
    // so the run ends before it.
    Image f = TexFile(kS, 1, 156);
    Entry(f, 128, 0, 0, 7);
    Cell(f, 135, 0);
    Cell(f, 145, 1);
    f.U8(155, 4);
    Image after = f;
    after.I16(136, 128).I16(146, 128);
    add("RunEndsWhenFewerThanTwoBytesRemain", f, kAll, after, 2);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 1, 300, 14);
    Entry(f, 135, 0, 0, 25);
    Cell(f, 142, 0).U8(152, 0xFF);
    Cell(f, 153, 32767);
    Cell(f, 163, 0).U8(173, 0xFF);
    Image after = f;
    after.I16(164, 128);
    add("CellsWithoutAPlaceAreSkippedAndTheWalkGoesOn", f, kAll, after, 1);
  }
  {
    Image f = TexFile(kS);
    Entry(f, 128, 0, 0, 0x7FFFFFFF);
    add("RunOffsetBeyond32BitsFindsNothing", f, kAll, f, 0);
  }
  for (int32_t pointer : {0, -5}) {
    Image f = TexFile(pointer);
    Entry(f, 128, 0, 0, 7);
    Cell(f, 135, 0).U8(145, 0xFF);
    add(pointer == 0 ? "PointerZeroIsAbsent" : "NegativePointerIsAbsent", f,
        kAll, f, 0);
  }
  {
    Image f = TexFile(239);  // one byte before the end
    add("PointerAtLastByteWalksNothing", f, kAll, f, 0);
    Image g = TexFile(100000);
    add("PointerPastEndWalksNothing", g, kAll, g, 0);
  }
  return cases;
}

class TexEditorCase : public ::testing::TestWithParam<EditCase> {};

TEST_P(TexEditorCase, EditsExactlyTheExpectedBytes) {
  gridfx::ExpectEdit(GetParam(), [](EditorContext& ctx) { EditTexSection(ctx, gridfx::kFileName, 1); });
}

INSTANTIATE_TEST_SUITE_P(Walks, TexEditorCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(TexEditor, RunOffsetBeforeTheFileStartIsAFileError) {
  Harness h;
  h.zone = kAll;
  Image f = TexFile(kS);
  Entry(f, 128, 0, 0, -129);
  h.Load(f);
  EXPECT_THROW(EditTexSection(h.ctx, gridfx::kFileName, 1), PlatformError);
  EXPECT_EQ(h.File(), f.bytes());
}

TEST(TexEditor, RunOffsetBeforeTheFileStartFailsAlsoForARowOutsideTheZone) {
  // The runs of rows that cannot reach the zone are not walked, but their
  // first read still fails as the walk's would.
  Harness h;
  h.zone = gridfx::Rectangle(40, 0, 50, 10);  // far north of row 0
  Image f = TexFile(kS);
  Entry(f, 128, 0, 0, -129);
  h.Load(f);
  EXPECT_THROW(EditTexSection(h.ctx, gridfx::kFileName, 1), PlatformError);
  EXPECT_EQ(h.File(), f.bytes());
}

// An opener whose files take their bytes from `bytes` and fail every write.
class UnwritableOpener : public SceneryOpener {
 public:
  explicit UnwritableOpener(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::unique_ptr<SceneryFile> Open(const std::string&) override {
    struct File : MemorySceneryFile {
      using MemorySceneryFile::MemorySceneryFile;
      void Write(int64_t, const uint8_t*, size_t) override { throw PlatformError("write failed"); }
    };
    return std::make_unique<File>(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
};

TEST(TexEditor, CellWhoseWriteFailsEndsTheCallUncounted) {
  Image f = TexFile(kS);
  Entry(f, 128, 0, 0, 7);
  Cell(f, 135, 0);
  Cell(f, 145, 1).U8(155, 0xFF);
  UnwritableOpener opener(f);
  const ZoneEntry zone = kAll;
  float count = 0;
  EditorContext ctx{opener, zone, kBands, count};
  EXPECT_THROW(EditTexSection(ctx, gridfx::kFileName, 1), PlatformError);
  EXPECT_EQ(count, 0);
}

// A directory of `rows` entries, all for row 0 and all sending the walk
// over one run of `cells` cell records inside the zone.
Image RevisitedRun(int rows, int cells) {
  const int64_t run = kS + 7 * rows;
  Image f = TexFile(kS, 1, static_cast<size_t>(run + 10 * cells + 1));
  for (int i = 0; i < rows; ++i)
    Entry(f, kS + 7 * i, i + 1 == rows ? 0 : 1, 0, static_cast<int32_t>(run - kS));
  for (int i = 0; i < cells; ++i) Cell(f, run + 10 * i, 0);
  f.U8(run + 10 * cells, 0xFF);
  return f;
}

TEST(TexEditor, DirectoryRevisitingOneRunTooOftenEndsTheCall) {
  // A file of L bytes may step over L run records; a hundred rows over one
  // run of a hundred cells step over ten thousand in a file of 1829 bytes.
  Harness h;
  h.zone = kAll;
  const Image f = RevisitedRun(100, 100);
  h.Load(f);
  try {
    EditTexSection(h.ctx, gridfx::kFileName, 1);
    ADD_FAILURE() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "cannot edit TEST.BGL: texture directory revisits one run too often");
  }
  // The first row's walk disabled the whole run before the bound was met,
  // and later rows count the moved cells again until it stops them.
  Image once = f;
  for (int i = 0; i < 100; ++i) once.I16(kS + 700 + 10 * i + 1, 128);
  EXPECT_EQ(h.File(), once.bytes());
  EXPECT_GE(h.count, 100);
  EXPECT_LT(h.count, 10000);
}

TEST(TexEditor, DirectoryRevisitingOneRunWithinTheBoundIsWalkedWhole) {
  // Ten rows over a run of ten cells: 100 steps in a file of 299 bytes.
  Harness h;
  h.zone = kAll;
  h.Load(RevisitedRun(10, 10));
  EditTexSection(h.ctx, gridfx::kFileName, 1);
  EXPECT_EQ(h.count, 100);
}

// Six grids, one per level, each a single cell at row 0, column 0.
Image SixGrids(int32_t level4Pointer) {
  Image f(400);
  for (int level = 1; level <= 6; ++level) {
    const int64_t s = 128 + 30 * (level - 1);
    f.I32(26 + 4 * (level - 1), level == 4 ? level4Pointer
                                           : static_cast<int32_t>(s));
    Entry(f, s, 0, 0, 7);
    Cell(f, s + 7, 0).U8(s + 17, 0xFF);
  }
  return f;
}

TEST(TexEditor, EachLevelWritesItsOwnFarColumn) {
  const uint8_t expected[6][2] = {{0x80, 0x00}, {0x00, 0x01}, {0x00, 0x02},
                                  {0x00, 0x04}, {0x00, 0x08}, {0x00, 0x10}};
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE(level);
    Harness h;
    h.zone = kAll;
    const Image before = SixGrids(128 + 30 * 3);
    h.Load(before);
    EditTexSection(h.ctx, gridfx::kFileName, level);
    std::vector<uint8_t> after = before;
    const int64_t field = 128 + 30 * (level - 1) + 8;
    after[field] = expected[level - 1][0];
    after[field + 1] = expected[level - 1][1];
    EXPECT_EQ(h.File(), after);
    EXPECT_EQ(h.count, 1);
  }
}

TEST(TexEditor, AbsentLevelLeavesTheOthersAlone) {
  for (int32_t pointer : {0, -5}) {
    SCOPED_TRACE(pointer);
    Harness h;
    h.zone = kAll;
    const Image before = SixGrids(pointer);
    h.Load(before);
    for (int level = 1; level <= 6; ++level)
      EditTexSection(h.ctx, gridfx::kFileName, level);
    Image after = before;
    for (int level : {1, 2, 3, 5, 6})
      after.I16(128 + 30 * (level - 1) + 8,
                static_cast<int16_t>(128 << (level - 1)));
    EXPECT_EQ(h.File(), after.bytes());
    EXPECT_EQ(h.count, 5);
    EXPECT_EQ(h.opener.opens, 6);
  }
}

}  // namespace
}  // namespace zw
