// The preview's one walk per file for all its entries against one walk per
// entry, as zonewipe walks: the same report, journal (every changed byte)
// and counts on generated scenery with long zone lists, and the walk per
// entry taken for the irregular files where one walk would read what an
// earlier entry's walk had not yet changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geo/coordinates.h"
#include "journal/journal_lines.h"
#include "preview/journal_writer.h"
#include "preview/preview_run.h"
#include "preview/text_report.h"
#include "scenery_builder/description.h"
#include "scenery_builder/position_values.h"
#include "support/coordinate_words.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"

namespace zw::preview {
namespace {

struct Outcome {
  std::string report;
  std::string journal;
  std::string failure;
  WalkCounts walks;
};

// The simulated run of the disk's folder (its scenery beside its zone
// lists) with the text report and the journal listening.
Outcome Simulate(MemoryDisk& disk, Walking walking) {
  ProgramState state;
  state.bands = BuildLatitudeBandTable();
  MemoryOutput out;
  Console console(out);
  TextReport text(console, state.bands);
  JournalWriter journal(disk, "");
  BothObservers both(text, text, journal, journal);
  Outcome outcome;
  try {
    outcome.walks = SimulateRun(disk, state, both, both, true, walking);
    outcome.journal = JournalText(journal.Build(disk.cwd, "2026-01-01T00:00:00Z"));
  } catch (const std::exception& e) {
    outcome.failure = e.what();
  }
  text.End();
  outcome.report = out.text;
  return outcome;
}

void ExpectSameRun(MemoryDisk& disk, Outcome* once = nullptr) {
  const Outcome a = Simulate(disk, Walking::kOncePerFile);
  const Outcome b = Simulate(disk, Walking::kOncePerEntry);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.journal, b.journal);
  EXPECT_EQ(a.failure, b.failure);
  if (once) *once = a;
}

void AddFiles(MemoryDisk& disk, const std::string& description) {
  for (DescribedFile& file : ParseSceneryDescription(description).files) {
    const std::vector<uint8_t> bytes = file.builder.Build();
    disk.files[file.name] = std::string(bytes.begin(), bytes.end());
  }
}

// Random scenery round a few centres (one of them 0 N 0 E, and now and then
// a record exactly there, as a disabled one lies) and long zone lists of
// overlapping zones of every kind.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  void Build(MemoryDisk& disk) {
    std::string description;
    for (const char* name : {"A.BGL", "B.BGL", "CC.BGL"}) {
      description += std::string("file ") + name + "\n";
      const int records = 40 + Pick(80);
      for (int i = 0; i < records; ++i) description += Record() + "\n";
    }
    AddFiles(disk, description);
    for (const char* list : {"ONE.ZNL", "TWO.ZNL"}) {
      std::string text;
      const int entries = 15 + Pick(25);
      for (int i = 0; i < entries; ++i) text += Entry() + "\r\n";
      disk.files[list] = text;
    }
  }

 private:
  struct Centre {
    double lat, lon;
  };
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double Jitter(double r) { return std::uniform_real_distribution<double>(-r, r)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  std::string Position() {
    if (Chance(0.06)) return "0 0";
    const Centre c = kCentres[Pick(3)];
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %.5f", c.lat + Jitter(0.3), c.lon + Jitter(0.3));
    return text;
  }

  std::string Record() {
    static const char* sections[] = {"vorils", "ndb", "marker", "com", "object"};
    switch (Pick(11)) {
      case 0: return "vor " + Position();
      case 1: return "ils " + Position() + " " + Position();
      case 2: return "ndb " + Position();
      case 3: return std::string("marker ") + (Pick(2) ? "outer " : "inner ") + Position();
      case 4: return "com " + Position() + (Chance(0.3) ? " 32" : "");
      case 5: return "object " + std::to_string(5 + 3 * Pick(3)) + " " + Position();
      case 6:
      case 7: return "texcellat " + std::to_string(1 + Pick(6)) + " " + Position();
      case 8: return std::string("filler ") + sections[Pick(5)];
      case 9: return std::string("skip ") + sections[Pick(2)];
      default: return "object37";
    }
  }

  std::string Entry() {
    static const char* patterns[] = {"*", "*", "A", "B*", "?", "CC"};
    static const char* kinds[] = {"VOR", "ILS", "NDB", "IMO", "COM", "SCE", "TEX", "AIR"};
    const Centre c = kCentres[Pick(3)];
    std::string entry = patterns[Pick(6)];
    if (Chance(0.5)) {
      entry += " " + CoordinateWord(c.lat + Jitter(0.2), true) + " " +
               CoordinateWord(c.lon + Jitter(0.2), false) + " " + std::to_string(1 + Pick(25));
    } else {
      const double h = 0.03 + std::abs(Jitter(0.3)), w = 0.03 + std::abs(Jitter(0.3));
      entry += " " + CoordinateWord(c.lat - h, true) + " " + CoordinateWord(c.lon - w, false) +
               " " + CoordinateWord(c.lat + h, true) + " " + CoordinateWord(c.lon + w, false);
    }
    int named = 0;
    for (const char* k : kinds)
      if (Chance(0.5)) {
        entry += std::string(" ") + k;
        ++named;
      }
    if (named == 0) entry += " VOR NDB TEX COM";
    return entry;
  }

  static constexpr Centre kCentres[] = {{47.45, 8.55}, {0.05, 0.05}, {-33.9, 151.2}};
  std::mt19937 rng_;
};

TEST(OneWalkTest, GeneratedSetsWithLongListsRunAsEntryByEntry) {
  int64_t once = 0;
  for (unsigned seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MemoryDisk disk;
    Generator(seed).Build(disk);
    Outcome outcome;
    ExpectSameRun(disk, &outcome);
    EXPECT_EQ(outcome.failure, "");
    once += outcome.walks.once;
  }
  // The sets are regular: most of their files take the one walk.
  EXPECT_GT(once, 60);
}

// Where no file is found by two entries (each names its own, over two zone
// lists) the run is made entry by entry: the same outcome.
TEST(OneWalkTest, EntriesOfTheirOwnFilesRunAsEntryByEntry) {
  MemoryDisk disk;
  Generator(3).Build(disk);
  disk.files["ONE.ZNL"] = "A N4727 E00833 20 VOR NDB COM\r\nB* N4727 E00833 20 VOR TEX\r\n";
  disk.files["TWO.ZNL"] = "CC S3354 E15112 30 VOR NDB TEX SCE\r\n";
  Outcome outcome;
  ExpectSameRun(disk, &outcome);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.walks.once + outcome.walks.perEntry, 0);
  EXPECT_NE(outcome.report.find("objects disabled"), std::string::npos) << outcome.report;
}

// The file's bytes, and a 24-bit position written into them.
void Put24(std::string& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 3; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put32(std::string& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A disk whose one file A.BGL is `bytes`, with a zone list of `entries`.
MemoryDisk DiskOf(const std::string& bytes, const std::vector<std::string>& entries) {
  MemoryDisk disk;
  disk.files["A.BGL"] = bytes;
  std::string list;
  for (const std::string& e : entries) list += e + "\r\n";
  disk.files["LIST.ZNL"] = list;
  return disk;
}

TEST(OneWalkTest, IrregularFilesAreWalkedPerEntry) {
  const RawPosition zurich = PositionAt(47.45, 8.55);
  const RawPosition bern = PositionAt(46.95, 7.45);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
  };
  std::vector<Case> cases;
  {
    // The NDB list ends with a single zero byte, so the NDB walk runs on
    // into the VOR/ILS section and reads its VOR (kind 4) as an NDB whose
    // position overlaps the VOR's: disabling the VOR changes what a later
    // entry's NDB walk reads.
    std::string b(128 + 42 + 1 + 44 + 1, '\x11');
    std::fill(b.begin(), b.begin() + 128, '\0');
    Put32(b, 78, 128);
    b[128] = 4;
    Put24(b, 128 + 4, bern.latitude);
    Put24(b, 128 + 7, bern.longitude);
    b[170] = 0;
    Put32(b, 18, 171);
    b[171] = 4;
    Put24(b, 171 + 5, zurich.latitude);
    Put24(b, 171 + 8, zurich.longitude);
    b[215] = '\xFF';
    cases.push_back({"NDB list ends with one zero byte", b,
                     {"A N4727 E00833 20 VOR", "* S8900 W17900 N8900 E17900 NDB",
                      "A N0001 E00001 5 NDB VOR"}});
  }
  {
    // A COM record 5 bytes long: its position runs into the next one's
    // kind byte and position, and its length is the next one's position
    // bytes (latitude value 0x050000, longitude value 0x010000: 5 53.8 N,
    // 1 24.4 E): disabling either changes what the other's walk reads.
    std::string b(128 + 5 + 36 + 1, '\x11');
    std::fill(b.begin(), b.begin() + 128, '\0');
    Put32(b, 74, 128);
    b[128] = 4;
    Put24(b, 128 + 3, zurich.latitude);
    Put24(b, 133, 0);  // the next record's kind byte and the rest of this position
    b[133] = 4;
    Put24(b, 133 + 3, 0x050000);
    Put24(b, 133 + 6, 0x010000);
    b[133 + 10] = 36;
    b[133 + 11] = 0;
    b[169] = '\xFF';
    cases.push_back({"COM record shorter than its fields", b,
                     {"A N0554 E00124 20 COM", "A N4727 E00833 20 COM", "A N0001 E00001 5 COM"}});
  }
  {
    // Two rows of a level-1 grid whose directory entries point to the same
    // run: its cell is walked twice per entry, once for each row.
    std::string b(128 + 14 + 11, '\0');
    Put32(b, 26, 128);
    b[128] = 1;  // row 100, run at 14
    b[129] = 100;
    Put32(b, 128 + 3, 14);
    b[135] = 0;  // the last entry: row 101, the same run
    b[136] = 101;
    Put32(b, 135 + 3, 14);
    b[142] = 4;  // cell, column 10
    b[143] = 10;
    b[152] = 0;
    cases.push_back({"texture directory revisits a run", b,
                     {"A S8900 W17900 N8900 E17900 TEX", "A S8900 W17900 N8900 E17900 TEX",
                      "A S8900 E17000 N8900 E17900 TEX"}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDisk disk = DiskOf(c.bytes, c.entries);
    Outcome once;
    ExpectSameRun(disk, &once);
    EXPECT_EQ(once.walks.once, 0);
    EXPECT_EQ(once.walks.perEntry, 1);
    EXPECT_NE(once.report.find("objects disabled"), std::string::npos) << once.report;
  }
}

// A walk that fails ends the run where zonewipe's would: after every file
// and entry before it, and with the same message; a zone list that cannot
// be read likewise.
TEST(OneWalkTest, FailuresEndTheRunWhereEntryByEntryWould) {
  MemoryDisk disk;
  Generator(7).Build(disk);
  // B.BGL's level-1 grid sends its only row's run before the start of the
  // file: every entry that walks texture grids in B.BGL fails there.
  std::string bad(160, '\0');
  Put32(bad, 26, 128);
  Put32(bad, 131, -1000);
  disk.files["B.BGL"] = bad;
  disk.files["ONE.ZNL"] = "A N4727 E00833 20 VOR NDB\r\n* N4727 E00833 20 VOR\r\n"
                          "* N4727 E00833 20 TEX NDB\r\n* N4727 E00833 20 NDB\r\n";
  Outcome once;
  ExpectSameRun(disk, &once);
  EXPECT_NE(once.failure.find("B.BGL"), std::string::npos) << once.failure;
}

}  // namespace
}  // namespace zw::preview
