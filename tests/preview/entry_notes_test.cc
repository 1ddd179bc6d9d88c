#include "preview/entry_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bgl/bgl_header.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/console.h"
#include "zonelist/entry_reader.h"
#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"

namespace zw::preview {
namespace {

// The scenery folder the entries' searches look in.
const std::vector<std::string> kScenery = {"LSZH.BGL", "SWISS.BGL", "EUROPE.BGL", "ksea.bgl",
                                           "SYDNEY1.BGL", "F.BGL", "COMO.BGL", "VORTEX1.BGL",
                                           "readme.txt"};

std::vector<Note> NotesOf(const std::string& entry,
                          const std::vector<std::string>* scenery = &kScenery) {
  return EntryNotes(entry, scenery, [](std::string_view w) { return ForeignText(w, true); });
}

std::multiset<std::string> Codes(const std::vector<Note>& notes) {
  std::multiset<std::string> codes;
  for (const Note& n : notes) codes.insert(n.code);
  return codes;
}

std::string Texts(const std::vector<Note>& notes) {
  std::string all;
  for (const Note& n : notes) all += "[" + n.code + "] " + n.text + "\n";
  return all;
}

struct Case {
  const char* entry;
  std::multiset<std::string> codes;   // every note it gives, none other
  std::vector<std::string> says;      // parts of their texts
};

// Every note, from lines the parser accepts as written; and the near cases
// that give none.
TEST(EntryNotesTest, EachNoteFromItsLine) {
  const Case cases[] = {
      // A character that is not a digit: the value as the report shows it,
      // the form its length chose, and what was probably meant.
      {"LSZH N4727, E00833 8 VOR", {"coordinate-not-digits"},
       {"\"N4727,\" holds a character that is not a digit", "6 characters",
        "form Nddmmt (degrees, minutes and tenths of a minute)", "read as 47\u00B002'41\"N",
        "Without the \",\" after it, N4727 is 47\u00B027'00\"N."}},
      {"LSZH N4727 E00833, 8 VOR", {"coordinate-not-digits"},
       {"form Edddmmt", "read as 008\u00B003'18\"E", "E00833 is 008\u00B033'00\"E"}},
      {"LSZH N47.45 E00833 8 VOR", {"coordinate-not-digits"},
       {"read as 47\u00B000'02\"N", "for 47.45 degrees write N4727",
        "for 47 degrees 45 minutes N4745"}},
      {"LSZH N4727 W008.5 8 VOR", {"coordinate-not-digits"},
       {"form Wdddmm (degrees and minutes)", "read as 008\u00B000'29\"W",
        "for 008.5 degrees write W00830"}},
      {"LSZH N47O5 E00833 8 VOR", {"coordinate-not-digits"}, {"read as 47\u00B000'00\"N."}},
      // The line's own spelling is quoted.
      {"lszh n4727, e00833 8 vor", {"coordinate-not-digits"}, {"\"n4727,\""}},
      // Minutes or seconds of 60 or more count as they are.
      {"LSZH N4775 E00833 8 VOR", {"coordinate-60-or-more"},
       {"75 minutes, 60 or more", "read as 48\u00B015'00\"N"}},
      {"LSZH N472775 E00833 8 VOR", {"coordinate-60-or-more"},
       {"75 seconds", "read as 47\u00B028'14\"N"}},
      {"LSZH N47605 E00833 8 VOR", {"coordinate-60-or-more"}, {"60.5 minutes"}},
      {"LSZH N4759 E0083359 8 VOR", {}, {}},
      // Beyond the globe.
      {"* N89 E170 N9530 E171 VOR", {"coordinate-off-globe"},
       {"\"N9530\" is read as 95\u00B030'00\"N, beyond the pole at 90\u00B0"}},
      {"* S9100 W010 S89 W011 VOR", {"coordinate-off-globe"}, {"91\u00B000'00\"S"}},
      {"LSZH N4727 E18500 8 VOR", {"coordinate-off-globe"},
       {"185\u00B000'00\"E, beyond 180\u00B0"}},
      {"* N89 E179 N90 E180 VOR", {}, {}},
      // A third latitude or longitude replaces the second.
      {"* N47 E008 N48 E009 N4830 TEX", {"coordinate-replaced"},
       {"\"N4830\" comes after a second latitude and replaces it (\"N48\")"}},
      {"* N47 E008 N48 E009 E010 E011 TEX", {"coordinate-replaced", "coordinate-replaced"},
       {"\"E010\" comes after a second longitude and replaces it (\"E009\")",
        "\"E011\" comes after a second longitude and replaces it (\"E010\")"}},
      // A second latitude without a second longitude: still a circle.
      {"LSZH N4727 E00833 E009 8 VOR", {"coordinate-unpaired"},
       {"\"E009\" is a second longitude, but the entry has no second latitude"}},
      // Words that look like a coordinate but are file words.
      {"N00 N4727 E00833 8 VOR", {"coordinate-like-file-word", "no-scenery-file"},
       {"\"N00\" is taken as a file word, not as a latitude", "characters 2 to 7"}},
      {"W-122 N4727 E00833 8 VOR", {"coordinate-like-file-word", "no-scenery-file"},
       {"not as a longitude", "characters 2 to 8", "takes no sign"}},
      {"N E00833 N4727 8 VOR", {"coordinate-like-file-word", "no-scenery-file"},
       {"\"N\" alone is taken as a file word"}},
      // Words that look like kinds.
      {"NBD N4727 E00833 8 VOR", {"kind-like-file-word", "no-scenery-file"},
       {"\"NBD\" is not a kind word, so it is taken as a file word: did you mean NDB?"}},
      {"VORS N4727 E00833 8 NDB", {"kind-like-file-word", "no-scenery-file"},
       {"did you mean VOR?"}},
      {"LSZH N4727 E00833 8 VOR COM;", {"file-word-replaced", "kind-like-file-word", "no-scenery-file"},
       {"did you mean COM? Kind words stand alone, between spaces."}},
      {"VOR/ILS N4727 E00833 8 NDB", {"kind-like-file-word", "no-scenery-file"},
       {"did you mean VOR ILS?"}},
      {"TEXTURE N4727 E00833 8 VOR", {"kind-like-file-word", "no-scenery-file"},
       {"did you mean TEX?"}},
      {"MARKERS N4727 E00833 8 VOR", {"kind-like-file-word", "no-scenery-file"},
       {"did you mean IMO?"}},
      // ...but not a pattern meant as one, nor one that names a file.
      {"VORTEX* N4727 E00833 8 VOR", {}, {}},
      {"COMO N4727 E00833 8 VOR", {}, {}},
      // A line with every comma glued to its word.
      {"N4727, E00833, 20, VOR, NDB, LSZH",
       {"coordinate-not-digits", "coordinate-not-digits", "range-with-text",
        "kind-like-file-word", "kind-like-file-word", "file-word-replaced", "file-word-replaced",
        "no-kind"},
       {"\"NDB,\" is another file word: it replaces \"VOR,\"",
        "\"LSZH\" is another file word: it replaces \"NDB,\""}},
      // The file word.
      {"LSZH N4727 E00833 8 VOR SWISS", {"file-word-replaced"},
       {"\"SWISS\" is another file word: it replaces \"LSZH\" (only the last file word counts)."}},
      {"LSZH.BGL N4727 E00833 8 VOR", {"file-word-bgl", "no-scenery-file"},
       {"it looks for \"LSZH.BGL.BGL\". Write \"LSZH\" instead."}},
      // Ranges.
      {"LSZH N4727 E00833 8nm VOR", {"range-with-text"},
       {"\"8nm\" is read as the range 8 (nautical miles)"}},
      {"LSZH N4727 E00833 .5 VOR", {}, {}},
      {"LSZH N4727 E00833 8 25 VOR", {"range-replaced"},
       {"\"25\" is another range: it replaces \"8\""}},
      {"* N47 E008 N48 E009 0 TEX", {"file-word-replaced", "range-zero", "no-scenery-file"},
       {"\"0\" reads as the number 0, which is no range"}},
      {"0.0 * N47 E008 N48 E009 TEX", {"range-zero", "file-word-replaced"}, {"\"0.0\" reads as"}},
      {"* N47 E008 N48 E009 00 TEX", {"file-word-replaced", "range-zero", "no-scenery-file"}, {}},
      {"LSZH N4727 E00833 -8 VOR", {"range-negative"}, {"\"-8\" is a negative range"}},
      {"LSZH N4727 E00833 3600 VOR", {"range-huge", "zone-holds-origin"},
       {"\"3600\" nautical miles reach 60\u00B0 of arc"}},
      {"LSZH N4727 E00833 3599 VOR", {"zone-holds-origin"}, {}},
      {"* N47 E008 N48 E009 8 TEX", {"range-in-rectangle"},
       {"\"8\" is a range, but the entry is a rectangle"}},
      // Kinds.
      {"LSZH N4727 E00833 8", {"no-kind"}, {"names no kind of object"}},
      {"LSZH N4727 E00833 8 AIR", {"air-only"}, {"no kind but AIR"}},
      {"LSZH N4727 E00833 8 AIR VOR", {}, {}},
      // Scenery files.
      {"NOPE N4727 E00833 8 VOR", {"no-scenery-file"}, {"No scenery file matches \"NOPE.BGL\""}},
      {"SCENERY\\LSZH N4727 E00833 8 VOR", {"no-scenery-file"}, {"without a folder"}},
      {"lszh* N4727 E00833 8 VOR", {}, {}},
      // Where disabled objects and cells already are.
      {"* S01 W001 N01 E001 VOR", {"zone-holds-origin"}, {"The zone holds 0\u00B0N 0\u00B0E"}},
      {"LSZH S0030 W00030 60 NDB", {"zone-holds-origin"}, {}},
      {"* S01 W001 N01 E001 TEX", {}, {}},
      {"* S01 W180 N01 W179 TEX", {"zone-reaches-cell-column"}, {"grid column at 180\u00B0"}},
      {"* S01 W180 N01 W179 VOR", {}, {}},
      // Disabled cells sit at the centre of the column, west of 179 W.
      {"* S01 W179 N01 W178 TEX", {}, {}},
      {"LSZH N10 W17930 60 TEX", {"circle-crosses-180", "zone-reaches-cell-column"}, {}},
      // Shapes.
      {"* N47 E008 N47 E009 VOR", {"rectangle-flat"},
       {"two latitudes are the same, 47\u00B000'00\"N"}},
      {"* N47 E008 N48 E008 VOR", {"rectangle-flat"}, {"two longitudes are the same"}},
      {"LSZH N9000 E00833 80 VOR", {"centre-at-pole"}, {"the circle holds nothing"}},
      {"LSZH S895959 E00833 80 VOR", {}, {}},
      {"LSZH N4727 E17930 80 VOR", {"circle-crosses-180"}, {"reaches the 180\u00B0 meridian"}},
      {"LSZH N4727 W17930 80 VOR", {"circle-crosses-180"}, {}},
      {"LSZH N4727 E17700 80 VOR", {}, {}},
      // A rejected entry has its reasons, and no note.
      {"LSZH N4727, 25 NBD", {}, {}},
      {"N4727, E00833 8 VOR", {}, {}},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::vector<Note> notes = NotesOf(c.entry);
    EXPECT_EQ(Codes(notes), c.codes) << Texts(notes);
    const std::string texts = Texts(notes);
    for (const std::string& part : c.says) EXPECT_NE(texts.find(part), std::string::npos) << part << "\n" << texts;
    covered.insert(c.codes.begin(), c.codes.end());
  }
  for (std::string_view code : EntryNoteCodes())
    EXPECT_TRUE(covered.count(std::string(code))) << code << " has no line in the table";
}

// The demo's entries, the zone-entry examples and the README's: plainly
// meant as written.
TEST(EntryNotesTest, PlainEntriesGiveNone) {
  const char* entries[] = {
      // demo/ZURICH.ZNL
      "LSZH N4727 E00833 8 VOR ILS NDB IMO COM SCE",
      "* N4715 E00815 N4745 E00900 TEX IMO",
      "* N4600 E01000 N4610 E01010 VOR NDB COM",
      "LSZH N4727 25 VOR",
      // The examples of complete entries, and of the README.
      "EUROPE N4730 E00830 25 VOR NDB ILS",
      "* N45 W074 N46 W073 COM SCE TEX",
      "ksea N473259 w1221835 10 imo",
      "NDB 15 S3352 E15112 SYDNEY*",
      "KSEA N473259 W1221835 10 IMO",
      "* N46 W073 N45 W074 TEX",
      // Every form; one degree south and west; keywords in any order.
      "F N47 E008 1 VOR",
      "F N47305 E008305 1 VOR",
      "F S473059 W0083059 1 VOR",
      "F S01 W001 5 VOR",
      "n45 f   e010  Com  5 nDb air",
  };
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(Texts(NotesOf(entry)), "");
  }
}

// Without the scenery files' names the notes that need them are left out;
// the others stay.
TEST(EntryNotesTest, UnknownSceneryLeavesOutTheFileNotes) {
  EXPECT_EQ(Codes(NotesOf("NOPE N4727 E00833 8 VOR", nullptr)), std::multiset<std::string>{});
  EXPECT_EQ(Codes(NotesOf("COMO N4727 E00833 8 VOR", nullptr)),
            std::multiset<std::string>{"kind-like-file-word"});
  EXPECT_EQ(Codes(NotesOf("LSZH.BGL N4727 E00833 8 VOR", nullptr)),
            std::multiset<std::string>{"file-word-bgl"});
}

// A word is quoted as the report shows the line: a tab, part of a word, as
// its glyph; bytes that are not UTF-8 as code page 437.
TEST(EntryNotesTest, QuotedWordsAreShownAsTheReportShowsThem) {
  const std::vector<Note> tab = NotesOf("LSZH N4727 E00833 8 VOR\t");
  ASSERT_EQ(Codes(tab), (std::multiset<std::string>{"file-word-replaced", "kind-like-file-word",
                                                    "no-kind", "no-scenery-file"}));
  EXPECT_NE(Texts(tab).find("\"VOR\u25CB\""), std::string::npos) << Texts(tab);
  EXPECT_EQ(Texts(tab).find('\t'), std::string::npos);

  const std::vector<Note> cp437 = EntryNotes(
      "LSZH N4727 E00833 8 VOR \x84" "BERALL", &kScenery,
      [](std::string_view w) { return ForeignText(w, false); });
  EXPECT_NE(Texts(cp437).find("\"\u00E4BERALL\" is another file word"), std::string::npos)
      << Texts(cp437);
}

}  // namespace
}  // namespace zw::preview

namespace zw::preview {
namespace {

// Whether the zone holds the centre of a cell of the column at 180 degrees
// at any row of any level, every row tested: what the note tells.
bool ReachesMovedCellsEveryRow(const ZoneEntry& zone) {
  static const std::vector<TexCellPosition> centres = [] {
    const LatitudeBands bands = BuildLatitudeBandTable();
    std::vector<TexCellPosition> all;
    for (int level = 1; level <= kTexLevels; ++level) {
      const int s = levelScale(level);
      const int16_t column = static_cast<int16_t>(128 * s);
      for (int row = -(257 * s - 1); row <= 257 * s - 1; ++row)
        if (const std::optional<TexCellPosition> c =
                TexCellCentre(bands, column, static_cast<int16_t>(row), s))
          all.push_back(*c);
    }
    return all;
  }();
  return std::any_of(centres.begin(), centres.end(), [&](const TexCellPosition& c) {
    return ZoneContains(zone, c.latitude, c.longitude);
  });
}

// Circles of every size round the column's meridian, at latitudes across
// the globe: the note is given exactly when some row's cell lies inside.
TEST(EntryNotesTest, CellColumnNoteMatchesEveryRowTested) {
  const char* longitudes[] = {"W17930", "W17959", "E17959", "W17000", "W17800"};
  const char* ranges[] = {"0.5", "2", "7", "30", "61", "600", "5000"};
  int reached = 0, missed = 0;
  for (int lat = -87; lat <= 89; lat += 11) {
    for (int minute : {0, 31}) {
      char latitude[16];
      std::snprintf(latitude, sizeof latitude, "%c%02d%02d", lat < 0 ? 'S' : 'N', std::abs(lat),
                    minute);
      for (const char* lon : longitudes)
        for (const char* range : ranges) {
          const std::string entry =
              std::string("LSZH ") + latitude + " " + lon + " " + range + " TEX";
          ZoneEntry zone;
          const std::vector<std::string> reasons = ReadZoneEntry(entry, zone);
          ASSERT_TRUE(reasons.empty()) << entry << ": " << reasons.front();
          OrderCorners(zone);
          const bool expected = ReachesMovedCellsEveryRow(zone);
          (expected ? reached : missed) += 1;
          EXPECT_EQ(Codes(NotesOf(entry)).count("zone-reaches-cell-column"), expected ? 1u : 0u)
              << entry;
        }
    }
  }
  // Both answers occur among the cases.
  EXPECT_GT(reached, 0);
  EXPECT_GT(missed, 0);
}

}  // namespace
}  // namespace zw::preview
