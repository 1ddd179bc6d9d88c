#include "zonelist/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zonelist/rejected_entries.h"

namespace zw {
namespace {

constexpr float kMaxSingle = std::numeric_limits<float>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The kinds an entry names, in a fixed order, for compact expectations.
std::string Kinds(const ZoneEntry& z) {
  std::string kinds;
  auto add = [&](float flag, const char* name) {
    if (flag == 1) kinds += kinds.empty() ? name : std::string(" ") + name;
    else EXPECT_EQ(flag, 0) << name;
  };
  add(z.com, "COM");
  add(z.ndb, "NDB");
  add(z.vor, "VOR");
  add(z.imo, "IMO");
  add(z.tex, "TEX");
  add(z.sce, "SCE");
  add(z.ils, "ILS");
  add(z.air, "AIR");
  return kinds;
}

struct Parsed {
  ZoneEntry zone;
  std::vector<std::string> reasons;

  explicit Parsed(const std::string& line) : reasons(ParseZoneEntry(line, zone)) {}
};

// The reasons as the report's lines: each followed by a line end.
std::string Lines(const std::vector<std::string>& reasons) {
  std::string lines;
  for (const std::string& reason : reasons) lines += reason + "\n";
  return lines;
}

// ---------------------------------------------------------------------------
// Leading numbers.

struct NumberCase {
  const char* text;
  double value;
};

TEST(LeadingNumberTest, ReadsANumericLiteralPrefix) {
  const NumberCase cases[] = {
      {"", 0},          {"25", 25},        {"0025", 25},     {"+5", 5},
      {"-25", -25},     {".5", 0.5},       {"-.5", -0.5},    {"5.", 5},
      {"5.25X", 5.25},  {".", 0},          {"-", 0},         {"+.", 0},
      {"-.E3", 0},      {"5.E3", 5000},    {"5E3", 5000},    {"5E", 5},
      {"5E+", 5},       {"5E-", 5},        {"5E-2", 0.05},   {"1.5E+2X", 150},
      {"5e3", 5000},    {"5D3", 5},        {"1.2.3", 1.2},   {"1E2E3", 100},
      {"1ST", 1},       {"ABC", 0},        {" 5", 0},        {"5 3", 5},
      {"+-5", 0},       {"0", 0},          {"0.000", 0},     {"45.5", 45.5},
      {"1E39", 1e39},   {"1E-50", 1e-50},  {"1E400", kInf},  {"-1E400", -kInf},
      {"1E-400", 0},    {"0.00001E310", 1e305},
      {"0E99999999999", 0},
      {"100000000000000000000E300", kInf},
      {"0.0000000000000000000001E-310", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(LeadingNumberTest, SubnormalIsNotZero) {
  EXPECT_GT(LeadingNumber("1E-320"), 0);
}

// ---------------------------------------------------------------------------
// Complete entries.

struct CompleteCase {
  const char* entry;
  const char* file;
  float lat1, lon1, lat2, lon2;
  float range;
  bool rectangle;
  const char* kinds;
};

TEST(ParseZoneEntryTest, CompleteEntries) {
  const CompleteCase cases[] = {
      // The reference examples.
      {"EUROPE N4730 E00830 25 VOR NDB ILS", "EUROPE", 47.5f, 8.5f, -1, -1, 25,
       false, "NDB VOR ILS"},
      {"* N45 W074 N46 W073 COM SCE TEX", "*", 45, -74, 46, -73, 0, true,
       "COM TEX SCE"},
      {"ksea N473259 w1221835 10 imo", "KSEA", 47.54972222f, -122.30972222f,
       -1, -1, 10, false, "IMO"},
      {"NDB 15 S3352 E15112 SYDNEY*", "SYDNEY*", -33.86666667f, 151.2f, -1, -1,
       15, false, "NDB"},
      // Every latitude and longitude form.
      {"F N47 E008 1", "F", 47, 8, -1, -1, 1, false, ""},
      {"F N47305 E008305 1", "F", 47.50833333f, 8.50833333f, -1, -1, 1, false,
       ""},
      {"F S473059 W0083059 1", "F", -47.51638889f, -8.51638889f, -1, -1, 1,
       false, ""},
      // Rounded once from the double sum; summing in single gives 47.017498.
      {"F N470103 E1220102 1", "F", 47.0175f, 122.01722222f, -1, -1, 1, false,
       ""},
      // Fields are positional: no decimal degrees, no range checks.
      {"F N45.5 E010 1", "F", 45.00833333f, 10, -1, -1, 1, false, ""},
      {"F N4575 E00975 1", "F", 46.25f, 10.25f, -1, -1, 1, false, ""},
      {"F N99 E999 1", "F", 99, 999, -1, -1, 1, false, ""},
      {"F N4E+1 E010 1", "F", 4.01666667f, 10, -1, -1, 1, false, ""},
      // One degree south/west is -1 and still counts as given.
      {"F S01 W001 5", "F", -1, -1, -1, -1, 5, false, ""},
      {"F S01 W001 S02 W002", "F", -1, -1, -2, -2, 0, true, ""},
      {"F N02 E002 S01 W001", "F", 2, 2, -1, -1, 0, true, ""},
      // A third latitude replaces the second.
      {"F N45 E010 N46 E011 N47", "F", 45, 10, 47, 11, 0, true, ""},
      // A range in a rectangle entry is kept.
      {"F N45 E010 N46 E011 25", "F", 45, 10, 46, 11, 25, true, ""},
      // A second latitude alone makes no rectangle.
      {"F N45 N46 E010 5", "F", 45, 10, 46, -1, 5, false, ""},
      // Keywords in any case; words in any order; runs of spaces.
      {"n45 fOo   e010  Com  5 nDb air", "FOO", 45, 10, -1, -1, 5, false,
       "COM NDB AIR"},
      {"F N45 E010 5 COM NDB VOR IMO TEX SCE ILS AIR", "F", 45, 10, -1, -1, 5,
       false, "COM NDB VOR IMO TEX SCE ILS AIR"},
      // Whole-word keywords: NDBX and COMS are file words.
      {"NDBX N45 E010 5", "NDBX", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 COMS", "COMS", 45, 10, -1, -1, 5, false, ""},
      // The last file word and the last range word win.
      {"A N45 E010 5 B 7", "B", 45, 10, -1, -1, 7, false, ""},
      // Zero coordinates cannot be written: such words are file words.
      {"N45 E010 5 N00", "N00", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 S0000", "S0000", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 E000", "E000", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 W00000", "W00000", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 NORTH", "NORTH", 45, 10, -1, -1, 5, false, ""},
      // The positive-number test reads characters 2 to 7 (2 to 8) only.
      {"N45 E010 5 N0000001", "N0000001", 45, 10, -1, -1, 5, false, ""},
      {"N45 E010 5 E00000001", "E00000001", 45, 10, -1, -1, 5, false, ""},
      // Coordinate-like and number-like file names are taken as such.
      {"* N12 W123 5", "*", 12, -123, -1, -1, 5, false, ""},
      {"1ST N45 E010 *", "*", 45, 10, -1, -1, 1, false, ""},
      // Range words: every number ruling.
      {"F N45 E010 -25", "F", 45, 10, -1, -1, -25, false, ""},
      {"F N45 E010 .5", "F", 45, 10, -1, -1, 0.5f, false, ""},
      {"F N45 E010 5.", "F", 45, 10, -1, -1, 5, false, ""},
      {"F N45 E010 5.E3", "F", 45, 10, -1, -1, 5000, false, ""},
      {"F N45 E010 5E", "F", 45, 10, -1, -1, 5, false, ""},
      {"F N45 E010 5D3", "F", 45, 10, -1, -1, 5, false, ""},
      {"F N45 E010 0.1", "F", 45, 10, -1, -1, 0.1f, false, ""},
      {"F N45 E010 1E39", "F", 45, 10, -1, -1, kMaxSingle, false, ""},
      {"F N45 E010 -1E39", "F", 45, 10, -1, -1, -kMaxSingle, false, ""},
      {"F N45 E010 1E400", "F", 45, 10, -1, -1, kMaxSingle, false, ""},
      {"F N45 E010 3.4028235E38", "F", 45, 10, -1, -1, kMaxSingle, false, ""},
      // A range word that rounds to 0 still is a range word.
      {"F N45 E010 N46 E011 1E-50", "F", 45, 10, 46, 11, 0, true, ""},
      // Only a space separates words; only a-z are upper-cased.
      {"f\tg N45 E010 5", "F\tG", 45, 10, -1, -1, 5, false, ""},
      {"b\xC3\xA4" "d N45 E010 5", "B\xC3\xA4" "D", 45, 10, -1, -1, 5, false,
       ""},
  };
  for (const CompleteCase& c : cases) {
    SCOPED_TRACE(c.entry);
    Parsed p(c.entry);
    const ZoneEntry& z = p.zone;
    EXPECT_EQ(z.filePattern, c.file);
    EXPECT_EQ(z.lat1, c.lat1);
    EXPECT_EQ(z.lon1, c.lon1);
    EXPECT_EQ(z.lat2, c.lat2);
    EXPECT_EQ(z.lon2, c.lon2);
    EXPECT_EQ(z.range, c.range);
    EXPECT_EQ(z.isRectangle, c.rectangle);
    EXPECT_EQ(Kinds(z), c.kinds);
    // A complete entry has no reasons to report.
    EXPECT_TRUE(p.reasons.empty());
  }
}

TEST(ParseZoneEntryTest, CallersTextIsNotChanged) {
  const std::string line = "ksea n45 e010 5";
  ZoneEntry zone;
  ParseZoneEntry(line, zone);
  EXPECT_EQ(line, "ksea n45 e010 5");
  EXPECT_EQ(zone.filePattern, "KSEA");
}

// ---------------------------------------------------------------------------
// Rejected entries.

TEST(ParseZoneEntryTest, RejectedEntriesReportWhatIsMissing) {
  for (const RejectedCase& c : kRejectedCases) {
    SCOPED_TRACE(c.entry);
    Parsed p(c.entry);
    EXPECT_EQ(p.zone.filePattern, "");
    EXPECT_EQ(Lines(p.reasons), c.lines);
  }
}

TEST(ParseZoneEntryTest, MalformedCoordinateWordSetsNothing) {
  // Without the rejection, "S4" would negate the working -1 into 1 N, and
  // "W1" would turn the working 10 into -10 and give it as the first longitude
  // after "E010".
  Parsed p("FOO S4 W1 N45 E010 N46 E011 5");
  EXPECT_EQ(p.zone.lat1, 45);
  EXPECT_EQ(p.zone.lon1, 10);
  EXPECT_EQ(p.zone.lat2, 46);
  EXPECT_EQ(p.zone.lon2, 11);
  EXPECT_TRUE(p.zone.isRectangle);
  EXPECT_EQ(p.zone.filePattern, "");
  EXPECT_EQ(Lines(p.reasons), "Wrong Latitude format\nWrong Longitude format\n");
}

TEST(EntryEchoTest, IsUpperCasedWithElevenSpaces) {
  EXPECT_EQ(EntryEcho("n45 e010 ndb"), "N45 E010 NDB           ");
  // Only a to z are upper-cased; every other byte stays.
  EXPECT_EQ(EntryEcho("caf\xC3\xA9\t\x82x"), "CAF\xC3\xA9\t\x82X           ");
  EXPECT_EQ(EntryEcho(""), std::string(11, ' '));
}

}  // namespace
}  // namespace zw
