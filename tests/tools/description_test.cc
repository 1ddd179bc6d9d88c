/*
 * Checks the text form of a scenery: each description is parsed, and the builders it yields are
 * built into bytes in memory. The bytes are compared either with those of a builder filled by
 * direct calls or, field by field, with values found through the section pointers in the header.
 * Further tests cover the split of one text into several files and the messages of rejected lines.
 * No file is read or written here.
 */
#include "scenery_builder/description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "scenery_builder/tex_cell_grid.h"

namespace zw {
namespace {

using Bytes = std::vector<uint8_t>;

// For texts without a file line, which parse to one file and leave multiFile false. The two checks
// do not stop the test, but at() throws if there is no file to build.
Bytes BuildOne(const std::string& text) {
  SceneryDescription d = ParseSceneryDescription(text);
  EXPECT_FALSE(d.multiFile);
  EXPECT_EQ(d.files.size(), 1u);
  return d.files.at(0).builder.Build();
}

// Reads a signed little-endian value. The top byte is widened to uint32_t before its shift,
// because a byte of 0x80 or more shifted by 24 does not fit an int.
int32_t Int32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b.at(at) | (b.at(at + 1) << 8) |
                              (b.at(at + 2) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}

TEST(SceneryBuilderDescription, EveryLineKindBuildsWhatTheBuilderCallsBuild) {
  const std::string text =
      "# every record kind\n"
      "\n"
      "vor 47.5 8.25\n"
      "ils 47.45 8.55 47.46 8.57   # with its second position\n"
      "filler vorils 2\n"
      "ndb 47.3 8.4\n"
      "skip ndb\n"
      "MARKER Outer 47.41 8.6\n"
      "marker middle 47.43 8.58\n"
      "marker inner 47.44 8.56\n"
      "lenrec 60 4\n"
      "com 47.45 8.55\n"
      "com 47.45 8.55 30\n"
      "comblock 6\n"
      "object 5 47.45 8.56\n"
      "object 11 47.45 8.56 24\n"
      "object37\n"
      "raw object 02\n"
      "texcell 1 33 6\n"
      "texrun 2 67 11 13\n"
      "texcellat 6 47.45 8.56\n"
      "header 62 -1\n";
  // The calls follow the order of the text, since records of a section are stored as they were
  // added. A new line in the text needs its call at the same place here; "filler vorils 2" takes
  // two calls.
  SceneryBuilder b;
  const auto bands = BuildLatitudeBandTable();
  b.AddVor(PositionAt(47.5, 8.25));
  b.AddIls(PositionAt(47.45, 8.55), PositionAt(47.46, 8.57));
  b.AddFiller(Section::kVorIls);
  b.AddFiller(Section::kVorIls);
  b.AddNdb(PositionAt(47.3, 8.4));
  b.AddSkip(Section::kNdb);
  b.AddMarker(MarkerKind::kOuter, PositionAt(47.41, 8.6));
  b.AddMarker(MarkerKind::kMiddle, PositionAt(47.43, 8.58));
  b.AddMarker(MarkerKind::kInner, PositionAt(47.44, 8.56));
  b.AddLengthPrefixed(60, 4);
  b.AddCom(PositionAt(47.45, 8.55));
  b.AddCom(PositionAt(47.45, 8.55), 30);
  b.AddComBlock(6);
  b.AddObject(5, PositionAt(47.45, 8.56));
  b.AddObject(11, PositionAt(47.45, 8.56), 24);
  b.AddKind37();
  b.AddRaw(Section::kScene, {2});
  b.AddTexCell(1, 33, 6);
  b.AddTexRun(2, 67, 11, 13);
  // texcellat gives a position, so the cell it stands for is looked up the same way here.
  const TexCellIndex cell = NearestTexCell(bands, 6, 47.45, 8.56);
  b.AddTexCell(6, cell.row, cell.column);
  b.SetHeaderField(62, -1);
  EXPECT_EQ(BuildOne(text), b.Build());
}

TEST(SceneryBuilderDescription, MarkerNamesAndRawValues) {
  // outer, middle, inner are the kinds 4, 5, 6; "=N" is the stored value.
  const Bytes f = BuildOne(
      "marker inner =-1 =5\n"
      "marker middle 0 0\n"
      "marker outer 0 0\n"
      "ndb =5000875 =-8388608\n"
      "object 8 =3 =-640\n");
  // Offset 102 of the header points to the markers. They are 11 bytes long, so the kinds 6, 5 and
  // 4 appear at m, m + 11 and m + 22, in the order of the text.
  const size_t m = Int32At(f, 102);
  EXPECT_EQ(f[m], 6);
  EXPECT_EQ(DecodePosition24(&f[m + 2]), -1);
  EXPECT_EQ(DecodePosition24(&f[m + 5]), 5);
  EXPECT_EQ(f[m + 11], 5);
  EXPECT_EQ(f[m + 22], 4);
  const size_t n = Int32At(f, 78) + 9;  // after the latitude band
  EXPECT_EQ(f[n], 4);
  EXPECT_EQ(DecodePosition24(&f[n + 4]), 5000875);
  EXPECT_EQ(DecodePosition24(&f[n + 7]), -8388608);
  // Scene objects hold 32-bit fields, normally latitude value × 2 and longitude value × 256.
  // Neither 3 nor -640 (-2.5 × 256) can come from such a product, so finding them shows that "=N"
  // bypasses the scaling.
  const size_t o = Int32At(f, 58);
  EXPECT_EQ(f[o], 8);
  EXPECT_EQ(Int32At(f, o + 1), 3);  // an odd field, as stored
  EXPECT_EQ(Int32At(f, o + 5), -640);
}

TEST(SceneryBuilderDescription, FileLinesStartNewFiles) {
  const SceneryDescription d = ParseSceneryDescription(
      "# two files\n"
      "file NORTH.BGL\n"
      "ndb 47.3 8.4\n"
      "file south.bgl\n"
      "vor 46.5 8.25\n"
      "file EMPTY.BGL\n");
  ASSERT_TRUE(d.multiFile);
  ASSERT_EQ(d.files.size(), 3u);
  EXPECT_EQ(d.files[0].name, "NORTH.BGL");
  EXPECT_EQ(d.files[1].name, "south.bgl");
  SceneryBuilder north = d.files[0].builder;
  SceneryBuilder south = d.files[1].builder;
  SceneryBuilder empty = d.files[2].builder;
  const Bytes a = north.Build(), b = south.Build();
  // The first section starts right behind the 128-byte header; the pointer of a section without
  // records stays 0. A record that landed in the wrong file would show in these four values.
  EXPECT_EQ(Int32At(a, 78), 128);
  EXPECT_EQ(Int32At(a, 18), 0);
  EXPECT_EQ(Int32At(b, 78), 0);
  EXPECT_EQ(Int32At(b, 18), 128);
  EXPECT_EQ(empty.Build(), Bytes(128, 0));
}

TEST(SceneryBuilderDescription, ABadLineIsReportedWithItsNumber) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"bogus 1 2", "line 1: unknown record \"bogus\""},
      {"vor 47", "line 1: usage: vor LAT LON"},
      {"# c\n\nvor x 8", "line 3: latitude \"x\" is not a number of degrees"},
      {"vor 0 180", "line 1: longitude 180"},
      {"ndb =8388608 0", "line 1: latitude value 8388608 does not fit 24 bits"},
      {"ndb 1e999 0", "line 1: latitude \"1e999\""},
      {"marker far 1 2", "line 1: unknown marker \"far\""},
      {"lenrec 8 5", "line 1: length-prefixed record kind 8"},
      {"object 6 1 2", "line 1: scenery object kind 6"},
      {"com 1 2 11", "line 1: COM record length 11"},
      {"texcell 7 0 0", "line 1: texture level 7"},
      {"texcell 1 40000 0", "line 1: row 40000"},
      {"texrun 1 0 5 4", "line 1: texture run 5..4"},
      {"filler air", "line 1: unknown section \"air\""},
      {"raw ndb 0g", "line 1: \"0g\" is not a hexadecimal byte"},
      {"header 125 0", "line 1: offset 125"},
      {"vor 1 2\nfile A.BGL", "line 2: records before the first \"file\" line"},
      {"file A.BGL\nfile a.bgl", "line 2: file a.bgl is named twice"},
      {"file ../X.BGL", "line 1: \"../X.BGL\" is not a bare file name"},
      {"file", "line 1: usage: file NAME"},
  };
  for (const auto& c : cases) {
    try {
      ParseSceneryDescription(c.text);
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DescriptionError& e) {
      // rfind from position 0 can match at the start alone, which makes this a prefix test.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u)
          << c.text << " -> " << e.what();
    }
  }
}

}  // namespace
}  // namespace zw
