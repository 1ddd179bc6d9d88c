#include "preview/text_report.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "bgl/tex_cell.h"
#include "support/memory_output.h"
#include "support/text_lines.h"

namespace zw::preview {
namespace {

RecordMet Record(ObjectKind kind, int64_t offset, double lat, double lon, bool disabled) {
  RecordMet r{};
  r.kind = kind;
  r.recordKind = 4;
  r.offset = offset;
  r.latitude = lat;
  r.longitude = lon;
  r.disabled = disabled;
  return r;
}

struct TextReportTest : ::testing::Test {
  TextReportTest() {
    zone.filePattern = "AREA";
    zone.lat1 = 47;
    zone.lon1 = 8;
    zone.range = 10;
    zone.vor = 1;
  }
  // One entry over one file, meeting `records`.
  std::vector<std::string> Run(const std::vector<RecordMet>& records, float count,
                               const std::string& file = "AREA.BGL") {
    report.ZoneListBegin("AREA.ZNL");
    report.EntryBegin(2, "AREA N4700 E00800 10 VOR", true);
    report.Accepted(zone);
    report.FileBegin(file);
    for (const RecordMet& r : records) report.Met(r);
    report.FileEnd(file, count);
    report.EntryEnd(count);
    return SplitLines(out.text);
  }

  MemoryOutput out;
  Console console{out, kUnboundedWidth};
  LatitudeBands bands = BuildLatitudeBandTable();
  TextReport report{console, bands};
  ZoneEntry zone;
};

// Disabled objects of the entry's kinds as met, the near misses after them
// once each, records of other kinds and far ones not at all; then the
// file's count and the entry's total. Each object takes two lines: its kind
// and position as zonewipe shows positions (with a near miss's distance),
// then its decimal degrees and its record's offset.
TEST_F(TextReportTest, ListsDisabledThenKeptThenCounts) {
  const double nearLat = 47 + 10.5 / 60;  // half a mile beyond the circle
  const std::vector<std::string> lines =
      Run({Record(ObjectKind::kVor, 143, 47.01, 8, true),
           Record(ObjectKind::kVor, 187, nearLat, 8, false),
           Record(ObjectKind::kIls, 231, nearLat, 8, false),  // not the entry's kind
           Record(ObjectKind::kVor, 300, 49, 8, false),        // far away
           Record(ObjectKind::kVor, 187, nearLat, 8, false),   // met again
           Record(ObjectKind::kVor, 400, 47, 8.01, true)},
          2);
  std::vector<std::string> objects;
  for (const std::string& line : lines)
    if (line.rfind("    ", 0) == 0) objects.push_back(line);
  EXPECT_EQ(objects, (std::vector<std::string>{
                         "    disabled VOR                  47\u00b000'35\"N - 008\u00b000'00\"E ",
                         "                47.010000    8.000000  at offset 143",
                         "    disabled VOR                  47\u00b000'00\"N - 008\u00b000'36\"E ",
                         "                47.000000    8.010000  at offset 400",
                         "    kept     VOR                  47\u00b010'29\"N - 008\u00b000'00\"E "
                         " 0.50 nm outside",
                         "                47.175000    8.000000  at offset 187",
                     }))
      << out.text;
  EXPECT_EQ(lines[lines.size() - 2], "  AREA.BGL: 2 objects disabled");
  EXPECT_EQ(lines.back(), "  entry total: 2 objects disabled");
}

// Columns as a terminal shows them: one per UTF-8 character.
size_t Columns(const std::string& line) {
  size_t columns = 0;
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
  return columns;
}

// The widest objects the report lists still fit into 80 columns: cells of
// the finest level with four-digit column and row numbers, south and west;
// a scenery object at a 10-digit offset; near misses of a circle of 90
// miles, a few miles out.
TEST_F(TextReportTest, ObjectLinesFitEightyColumns) {
  const std::optional<TexCellPosition> cell =
      TexCellCentre(bands, static_cast<int16_t>(8000), static_cast<int16_t>(-1000), 32);
  ASSERT_TRUE(cell.has_value());
  ASSERT_LT(cell->latitude, -10);
  ASSERT_LT(cell->longitude, -1);
  // The cell lies 93 miles north of the centre.
  zone.lat1 = static_cast<float>(cell->latitude - 93.0 / 60);
  zone.lon1 = static_cast<float>(cell->longitude);
  zone.range = 90;
  zone.vor = 0;
  zone.tex = 1;
  zone.sce = 1;
  RecordMet texture = Record(ObjectKind::kTexture, 2147483647, cell->latitude, cell->longitude, true);
  texture.level = 6;
  RecordMet nearTexture = texture;
  nearTexture.disabled = false;
  nearTexture.offset = 2147483600;
  RecordMet scenery = Record(ObjectKind::kScenery, 9999999999, -89.999, -179.999, true);
  scenery.recordKind = 255;
  RecordMet nearScenery = scenery;
  nearScenery.disabled = false;
  nearScenery.latitude = cell->latitude;
  nearScenery.longitude = cell->longitude;
  const std::vector<std::string> lines = Run({texture, scenery, nearTexture, nearScenery}, 2);
  int objects = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(Columns(line), 80u) << line;
    objects += line.rfind("    disabled ", 0) == 0 || line.rfind("    kept ", 0) == 0;
  }
  EXPECT_EQ(objects, 4) << out.text;
  EXPECT_NE(out.text.find("    kept     texture L6 c8000 r-1000 "), std::string::npos) << out.text;
  EXPECT_NE(out.text.find(" 3.00 nm outside"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("  at offset 9999999999\n"), std::string::npos) << out.text;
}

// Counts as zonewipe words them, and the summary over the whole run.
TEST_F(TextReportTest, CountsAndSummary) {
  struct Case {
    float count;
    const char* line;
  } cases[] = {{0, "  AREA.BGL: no objects disabled"},
               {1, "  AREA.BGL: 1 object disabled"},
               {12, "  AREA.BGL: 12 objects disabled"}};
  for (const Case& c : cases) {
    out.text.clear();
    const std::vector<std::string> lines = Run({}, c.count);
    EXPECT_EQ(lines[lines.size() - 2], c.line);
  }
  report.EntryBegin(5, "FOO N45 20 VOR", true);
  report.Rejected({"No Longitude"});
  out.text.clear();
  report.End();
  EXPECT_EQ(SplitLines(out.text), (std::vector<std::string>{
                                 "",
                                 "Summary: 3 zone list(s), 4 entries (3 run, 1 rejected).",
                                 "zonewipe /E would disable 13 objects in 1 file(s) and keep 0 "
                                 "near misses.",
                                 "No notes.",
                             }));
}

// Names and entry text from strangers show as the console shows them, and
// colour goes only to a terminal.
TEST_F(TextReportTest, ForeignTextIsShownSafelyAndColourOnlyOnATerminal) {
  const std::vector<std::string> lines = Run({}, 0, "A\x1b[2J.BGL");
  EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("  A\u2190[2J.BGL: no objects disabled"), std::string::npos) << out.text;

  MemoryOutput terminal(true);
  Console coloured(terminal, kUnboundedWidth);
  TextReport on_terminal(coloured, bands);
  on_terminal.EntryBegin(1, "X", true);
  on_terminal.Rejected({"No Latitude"});
  EXPECT_NE(terminal.text.find("\x1b["), std::string::npos);
}

// The folder's notes where the report stands, an entry's right under its
// zone, each marked in a colour of its own on a terminal, and their count
// in the summary.
TEST_F(TextReportTest, NotesUnderTheirEntryAndCounted) {
  MemoryOutput terminal(true);
  Console coloured(terminal, kUnboundedWidth);
  TextReport on_terminal(coloured, bands);
  on_terminal.Begin("/f", "");
  on_terminal.FolderNotes({Note{"no-zone-list", "The folder holds no zone list."}});
  on_terminal.ZoneListBegin("AREA.ZNL");
  on_terminal.EntryBegin(2, "AREA N4700 E00800 10nm VOR", true);
  on_terminal.EntryNotes({Note{"range-with-text", "\"10nm\" is read as the range 10."}});
  on_terminal.Accepted(zone);
  on_terminal.FileBegin("AREA.BGL");
  on_terminal.FileEnd("AREA.BGL", 0);
  on_terminal.EntryEnd(0);
  on_terminal.End();

  // What a terminal is sent between a light grey and a light magenta text.
  MemoryOutput sgr(true);
  Console magenta(sgr);
  magenta.SetForeground(kLightGrey);
  magenta.Print("a");
  magenta.SetForeground(kLightMagenta);
  magenta.Print("x");
  const std::string mark = sgr.text.substr(sgr.text.find('a') + 1, sgr.text.find('x') - sgr.text.find('a') - 1);
  ASSERT_NE(mark, "");
  EXPECT_NE(terminal.text.find("\n" + mark + "note no-zone-list: The folder holds no zone list."),
            std::string::npos) << terminal.text;
  EXPECT_NE(terminal.text.find(mark + "  note range-with-text: \"10nm\" is read as the range 10."),
            std::string::npos) << terminal.text;

  // The same report without colour.
  report.FolderNotes({Note{"no-zone-list", "The folder holds no zone list."}});
  report.ZoneListBegin("AREA.ZNL");
  report.EntryBegin(2, "AREA N4700 E00800 10nm VOR", true);
  report.EntryNotes({Note{"range-with-text", "\"10nm\" is read as the range 10."}});
  report.Accepted(zone);
  report.EntryBegin(3, "AREA N4700 E00800 10 VOR", true);
  report.Accepted(zone);
  report.End();
  EXPECT_EQ(out.text.rfind("note no-zone-list: The folder holds no zone list.\n", 0), 0u) << out.text;
  EXPECT_NE(out.text.find("line 2: AREA N4700 E00800 10nm VOR\n"
                          "  circle around 47\u00b000'00\"N - 008\u00b000'00\"E range 10 nautical miles\n"
                          "  files AREA.BGL, objects: VOR\n"
                          "  note range-with-text: \"10nm\" is read as the range 10.\n"),
            std::string::npos) << out.text;
  // A note is given once, under its own entry.
  EXPECT_EQ(out.text.find("range-with-text"), out.text.rfind("range-with-text")) << out.text;
  EXPECT_EQ(SplitLines(out.text).back(), "2 notes (marked \"note\" above).");
}

// Positions' decimal degrees are to_chars' six places, right-aligned in 12
// columns: on halves of a millionth (odd multiples of 1/128), around whole
// millionths, for negative zero and values that round to it, subnormals,
// values too large for the exact path, and random doubles.
TEST(DecimalDegreesTest, WritesWhatToCharsWrites) {
  std::vector<double> values = {0.0, -0.0, 1e-9, -1e-9, 5e-7, -5e-7, 4.9999999e-7,
                                std::numeric_limits<double>::denorm_min(), -180.0, 180.0,
                                42.043126, -9.004948, 0x1p31, -0x1p31, 0x1p31 - 0.5, 1e30,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int odd = -46081; odd <= 46081; odd += 2) values.push_back(odd / 128.0);
  for (int64_t n = -200'000'000; n <= 200'000'000; n += 9'999'991) {
    const double at = static_cast<double>(n) / 1e6;
    values.insert(values.end(), {std::nextafter(at, -1e9), at, std::nextafter(at, 1e9)});
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> degrees(-200, 200);
  for (int i = 0; i < 200000; ++i) values.push_back(degrees(random));
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(bits(random));
    if (!(std::fabs(v) < 1e30)) continue;  // beyond any position
    values.push_back(v);
  }
  for (const double v : values) {
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6).ptr;
    std::string expected(text, end);
    if (expected.size() < 12) expected.insert(0, 12 - expected.size(), ' ');
    ASSERT_EQ(DecimalDegrees(v), expected) << std::hexfloat << v;
  }
}

}  // namespace
}  // namespace zw::preview
