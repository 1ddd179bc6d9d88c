// zonewipe-preview end to end: its contract with `zonewipe /E` on the demo,
// on the acceptance suite's scenery for each kind and on generated scenery
// sets; read-only in every case, also when it fails; its command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <tuple>

#include "acceptance_util.h"
#include "every_kind.h"
#include "harness.h"
#include "preview_contract.h"
#include "scenery_builder/description.h"
#include "support/coordinate_words.h"
#include "support/page_rows.h"

namespace zw::e2e {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Writes the files of a scenery description into `relative` (a folder of
// the scratch, "" for its own).
void WriteScenery(const Scratch& scratch, const std::string& description,
                  const std::string& relative = "", const std::string& single = "AREA.BGL") {
  SceneryDescription d = ParseSceneryDescription(description);
  for (DescribedFile& f : d.files) {
    const std::vector<uint8_t> bytes = f.builder.Build();
    scratch.WriteFile(relative + (d.multiFile ? f.name : single), bytes);
  }
}

// The demo's scenery and zone list in the scratch folder.
testing::AssertionResult BuildDemo(const Scratch& scratch) {
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.dir()}, scratch.dir(), std::nullopt);
  if (built.exit_code != 0) return testing::AssertionFailure() << built.err;
  scratch.WriteFile("ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
  return testing::AssertionSuccess();
}

TEST(PreviewE2E, DemoKeepsTheContractAndShowsTheNearMisses) {
  Scratch scratch;
  ASSERT_TRUE(BuildDemo(scratch));
  std::vector<EntryRun> entries;
  ASSERT_TRUE(PreviewKeepsItsContract(scratch, &entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].total, 13);
  EXPECT_EQ(entries[1].total, 3);

  // The outer marker just beyond the 8-mile circle is kept, and said to be.
  // Every line fits an 80-column terminal (a column per UTF-8 character).
  const ProcessResult r = RunPreview({scratch.dir()});
  EXPECT_TRUE(IsPlainText(r.out));
  int kept = 0;
  for (const std::string& line : SplitLines(r.out)) {
    if (Contains(line, "    kept ")) {
      ++kept;
      EXPECT_TRUE(Contains(line, " nm outside")) << line;
    }
    const auto columns = std::count_if(line.begin(), line.end(),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    EXPECT_LE(columns, 80) << line;
  }
  EXPECT_EQ(kept, 2) << r.out;
  EXPECT_TRUE(Contains(r.out, "    kept     marker")) << r.out;
  EXPECT_TRUE(Contains(r.out, "rejected, as zonewipe skips it: No Longitude.")) << r.out;
}

// The GeoJSON and the map page say what the report says beyond the
// disables: each "kept ... nm outside" line is a near miss of its object,
// with the same distance (also when a later entry disables it, and with
// --all-objects, which adds no near miss of a kind the entry does not name);
// the rejected entry with its reason; each cell with the area whose middle
// is its position.
TEST(PreviewE2E, OutputsShowTheNearMissesTheRejectedEntriesAndTheCellsAreas) {
  Scratch scratch;
  ASSERT_TRUE(BuildDemo(scratch));
  using NearMiss = std::tuple<int, int64_t, std::string>;  // entry line, offset, distance
  auto nearMisses = [](const std::string& text, bool report) {
    std::multiset<NearMiss> found;
    if (report) {
      static const std::regex line(R"re(^line (\d+): )re"),
          kept(R"re( ([0-9.]+) nm outside\n +[-0-9.]+ +[-0-9.]+  at offset (\d+)\n)re");
      int entry = 0;
      std::string previous;
      for (const std::string& l : SplitLines(text)) {
        std::smatch m;
        if (std::regex_search(l, m, line)) entry = std::stoi(m[1]);
        const std::string two = previous + "\n" + l + "\n";
        if (std::regex_search(two, m, kept)) found.emplace(entry, std::stoll(m[2]), m[1]);
        previous = l;
      }
    } else {
      static const std::regex object(R"re("offset":(\d+),[^\n]*"nearMissOf":\[([^\]]*)\])re"),
          near(R"re("line":(\d+),"entry":"[^"]*","distanceNm":([-0-9.e]+)\})re");
      for (auto it = std::sregex_iterator(text.begin(), text.end(), object);
           it != std::sregex_iterator(); ++it) {
        const std::string list = (*it)[2];
        for (auto n = std::sregex_iterator(list.begin(), list.end(), near);
             n != std::sregex_iterator(); ++n) {
          char distance[32];
          std::snprintf(distance, sizeof distance, "%.2f", std::stod((*n)[2]));
          found.emplace(std::stoi((*n)[1]), std::stoll((*it)[1]), distance);
        }
      }
    }
    return found;
  };
  Scratch out;
  const ProcessResult r = RunPreview(
      {"--geojson", out.Path("demo.geojson"), "--html", out.Path("demo.html"), scratch.dir()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::multiset<NearMiss> reported = nearMisses(r.out, true);
  EXPECT_EQ(reported, (std::multiset<NearMiss>{{3, 337, "0.25"}, {3, 497, "0.55"}})) << r.out;
  const std::string geojson = out.ReadFile("demo.geojson");
  EXPECT_EQ(nearMisses(geojson, false), reported) << geojson;
  // The marker at 337 is kept by line 3 and disabled by line 5.
  EXPECT_TRUE(Contains(geojson, R"("offset":337,"latitude":47.55100857330947,)"
                                R"("longitude":8.412008285482349,"disabled":true,)"
                                R"("disabledBy":[{"zoneList":"ZURICH.ZNL","line":5}],"nearMissOf":[)"))
      << geojson;
  // An ILS lies 0.2 nm outside both circles, walked by both (VOR and ILS
  // share a section): a near miss of the one that names ILS only, also
  // when --all-objects adds the ILS to the other's objects.
  Scratch both;
  WriteScenery(both, kEveryKind);
  both.WriteZoneList("AREA.ZNL", {"area N4700 E00830 5.8 VOR", "area N4700 E00830 5.8 ILS"});
  const ProcessResult report = RunPreview({both.dir()});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  const std::multiset<NearMiss> ils = nearMisses(report.out, true);
  ASSERT_EQ(ils.size(), 1u) << report.out;
  EXPECT_EQ(std::get<0>(*ils.begin()), 2);
  for (const bool allObjects : {false, true}) {
    std::vector<std::string> args = {"--geojson", "-", both.dir()};
    if (allObjects) args.insert(args.begin(), "--all-objects");
    const ProcessResult r2 = RunPreview(args);
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    EXPECT_EQ(nearMisses(r2.out, false), ils) << allObjects;
  }

  const std::string rejected =
      R"({"zoneList":"ZURICH.ZNL","line":9,"entry":"LSZH N4727 25 VOR","reasons":["No Longitude"]})";
  EXPECT_TRUE(Contains(geojson, R"({"type":"Feature","geometry":null,"properties":{"feature":"zone",)"
                                R"("rejected":true,)" + rejected.substr(1) + "}"))
      << geojson;
  const std::string page = out.ReadFile("demo.html");
  EXPECT_TRUE(Contains(page, "\"rejected\":[\n" + rejected + "\n]}</script>"));

  // Every cell object is followed by its area; the page's rows hold the
  // same edges: a cell's area, then the record as a cell (ObjectKind 6).
  const std::string rows = PageRows(page).bytes();
  static const std::regex cell(
      R"re("kind":"texture","recordKind":\d+,"level":(\d),"offset":(\d+),"latitude":([-0-9.e]+),)re"
      R"re("longitude":([-0-9.e]+),[^\n]*\n\{"type":"Feature","geometry":\{"type":"Polygon",[^\n]*)re"
      R"re("feature":"cell","file":"SWISS.BGL","kind":"texture","level":(\d),"offset":(\d+),)re"
      R"re("disabled":(?:true|false),"south":([-0-9.e]+),"west":([-0-9.e]+),"north":([-0-9.e]+),)re"
      R"re("east":([-0-9.e]+)\}\})re");
  int cells = 0;
  for (auto it = std::sregex_iterator(geojson.begin(), geojson.end(), cell);
       it != std::sregex_iterator(); ++it, ++cells) {
    const std::smatch& m = *it;
    EXPECT_EQ(m[1], m[5]);
    EXPECT_EQ(m[2], m[6]);
    const double south = std::stod(m[7]), west = std::stod(m[8]), north = std::stod(m[9]),
                 east = std::stod(m[10]);
    EXPECT_EQ((south + north) / 2, std::stod(m[3])) << m[0];
    EXPECT_EQ((west + east) / 2, std::stod(m[4])) << m[0];
    // A level-L cell is about 1.406 / 2^(L-1) degrees wide.
    EXPECT_NEAR((east - west) * (1 << (std::stoi(m[1]) - 1)), 1.406, 0.001) << m[0];
    EXPECT_TRUE(Contains(rows, "\x01" + PageRows::Bytes(south) + PageRows::Bytes(west) +
                                   PageRows::Bytes(north) + PageRows::Bytes(east) + "\x0c"))
        << m[0];
  }
  EXPECT_EQ(cells, 3) << geojson;
  // A line each: the head, 3 zones, the rejected entry, 19 objects, 3 cells
  // and the tail.
  EXPECT_EQ(std::count(geojson.begin(), geojson.end(), '\n'), 1 + 3 + 1 + 19 + 3 + 1);
}

// Every kind alone, in the circle and in the rectangle, and all kinds at
// once: the acceptance suite's scenery.
TEST(PreviewE2E, EveryKindOfTheAcceptanceSceneryKeepsTheContract) {
  for (const char* zone : {kCircle, kRectangle}) {
    for (const char* kind : {"VOR", "ILS", "NDB", "IMO", "COM", "SCE", "TEX",
                             "VOR ILS NDB IMO COM SCE TEX AIR"}) {
      SCOPED_TRACE(std::string(zone) + " " + kind);
      Scratch scratch;
      WriteScenery(scratch, kEveryKind);
      scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + zone + " " + kind});
      std::vector<EntryRun> entries;
      EXPECT_TRUE(PreviewKeepsItsContract(scratch, &entries));
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_GT(entries[0].total, 0);
    }
  }
}

// The README's `demo/run --preview` previews a fresh demo folder and leaves
// the checked-in files alone.
TEST(PreviewE2E, DemoRunScriptPreviews) {
  const std::string build = fs::path(PreviewBinary()).parent_path().string();
  if (fs::path(BglbuildBinary()).parent_path().string() != build)
    GTEST_SKIP() << "zonewipe-preview and bglbuild in different folders";
  Scratch scratch;
  scratch.MakeDir("tmp");
  const std::string description = ReadSourceFile("demo/zurich.txt");
  const ProcessResult r =
      RunProcess({"env", "ZONEWIPE_BUILD=" + build, "TMPDIR=" + scratch.Path("tmp"),
                  SourcePath("demo/run"), "--preview"},
                 scratch.dir(), std::nullopt);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("demo folder: " + scratch.Path("tmp") + "/", 0), 0u) << r.out;
  EXPECT_TRUE(Contains(r.out, "  LSZH.BGL: 13 objects disabled")) << r.out;
  EXPECT_TRUE(Contains(r.out, "zonewipe /E would disable 16 objects in 2 file(s)")) << r.out;
  EXPECT_EQ(ReadSourceFile("demo/zurich.txt"), description);
}

// ---------------------------------------------------------------------------
// Generated scenery sets.

class SetGenerator {
 public:
  // zonewipe pauses for two and a half seconds after each rejected entry:
  // one set in eighty has one.
  explicit SetGenerator(unsigned seed) : rng_(seed), rejects_(seed % 80 == 3) {}

  // Builds one scenery set with its zone lists into the scratch folder.
  void Build(const Scratch& scratch) {
    centres_.clear();
    centres_.push_back(kCentres[Pick(3)]);
    if (Chance(0.5)) centres_.push_back(kCentres[Pick(3)]);
    const bool subfolder = Chance(0.2);
    const std::string where = subfolder ? "Scenery/" : "";
    if (subfolder) scratch.MakeDir("Scenery");
    const char* names[] = {"A.BGL", "B2.BGL", "CC.BGL"};
    const int files = 1 + Pick(3);
    std::string description;
    for (int f = 0; f < files; ++f) {
      description += std::string("file ") + names[f] + "\n";
      const int records = 3 + Pick(20);
      for (int i = 0; i < records; ++i) description += Record() + "\n";
    }
    WriteScenery(scratch, description, where);
    if (Chance(0.25))
      fs::create_hard_link(scratch.Path(where + "A.BGL"), scratch.Path(where + "Z.BGL"));
    const int lists = Chance(0.3) ? 2 : 1;
    for (int l = 0; l < lists; ++l) {
      std::vector<std::string> lines;
      if (Chance(0.5)) lines.push_back("! generated " + std::to_string(l));
      const int entries = 1 + Pick(5);
      for (int e = 0; e < entries; ++e) {
        if (!lines.empty() && lines.back()[0] != '!' && !rejected_ && Chance(0.2)) {
          lines.push_back(lines.back());  // the same zone again, over what it disabled
          continue;
        }
        if (Chance(0.1)) lines.push_back("# a comment");
        lines.push_back(Entry());
      }
      scratch.WriteZoneList(std::string(l ? "SECOND" : "FIRST") + ".ZNL", lines);
    }
  }

 private:
  struct Centre {
    double lat, lon;
  };
  static constexpr Centre kCentres[3] = {{47.5, 8.5}, {0, 0}, {-33.9, 151.2 - 2}};

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double Jitter(double spread) {
    return std::uniform_real_distribution<double>(-spread, spread)(rng_);
  }

  std::string Position() {
    const Centre c = centres_[Pick(static_cast<int>(centres_.size()))];
    // Now and then exactly at 0 N 0 E: a record already disabled.
    if (Chance(0.08)) return "0 0";
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %.5f", c.lat + Jitter(0.4), c.lon + Jitter(0.4));
    return text;
  }

  std::string Record() {
    static const char* sections[] = {"vorils", "ndb", "marker", "com", "object"};
    switch (Pick(11)) {
      case 0: return "vor " + Position();
      case 1: return "ils " + Position() + " " + Position();
      case 2: return "ndb " + Position();
      case 3: return std::string("marker ") + (Pick(3) == 0 ? "outer " : Pick(2) ? "middle " : "inner ") + Position();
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
    static const char* patterns[] = {"*", "A", "B*", "?", "Z", "CC"};
    static const char* kinds[] = {"VOR", "ILS", "NDB", "IMO", "COM", "SCE", "TEX", "AIR"};
    const Centre c = centres_[Pick(static_cast<int>(centres_.size()))];
    std::string entry = patterns[Pick(6)];
    const bool rejected = rejects_;
    rejects_ = false;
    rejected_ = rejected;
    if (Chance(0.5)) {
      entry += " " + CoordinateWord(c.lat + Jitter(0.3), true);
      if (!rejected) entry += " " + CoordinateWord(c.lon + Jitter(0.3), false);
      entry += " " + std::to_string(1 + Pick(30));
    } else {
      const double h = 0.05 + std::abs(Jitter(0.4)), w = 0.05 + std::abs(Jitter(0.4));
      // Corners in any order.
      const double lat1 = c.lat + (Chance(0.5) ? -h : h), lat2 = c.lat + (Chance(0.5) ? h : -h);
      entry += " " + CoordinateWord(lat1, true) + " " + CoordinateWord(c.lon - w, false) + " " +
               CoordinateWord(lat2, true);
      if (!rejected) entry += " " + CoordinateWord(c.lon + w, false);
    }
    int named = 0;
    for (const char* k : kinds)
      if (Chance(0.45)) {
        entry += std::string(" ") + k;
        ++named;
      }
    if (named == 0) entry += " VOR NDB TEX";
    return entry;
  }

  std::mt19937 rng_;
  bool rejects_;
  bool rejected_ = false;  // the last entry made
  std::vector<Centre> centres_;
};

class GeneratedSetsE2E : public testing::TestWithParam<int> {};

constexpr int kSetsPerShard = 30;

TEST_P(GeneratedSetsE2E, KeepTheContract) {
  for (int i = 0; i < kSetsPerShard; ++i) {
    const unsigned seed = static_cast<unsigned>(GetParam() * kSetsPerShard + i);
    SCOPED_TRACE("set " + std::to_string(seed));
    Scratch scratch;
    SetGenerator(seed).Build(scratch);
    ASSERT_TRUE(PreviewKeepsItsContract(scratch));
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedSetsE2E, testing::Range(0, 8),
                         [](const testing::TestParamInfo<int>& info) {
                           const int first = info.param * kSetsPerShard;
                           return "Sets" + std::to_string(first) + "To" +
                                  std::to_string(first + kSetsPerShard - 1);
                         });

// The GeoJSON tells the same story as the report: every disable of every
// entry once in the objects' disabledBy, each entry's total in its zone; the
// file is there only once whole, also beside a report on standard output.
TEST(PreviewE2E, GeoJsonCountsWhatTheReportCounts) {
  Scratch scratch;
  WriteScenery(scratch, kEveryKind);
  scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NDB TEX",
                                     std::string("area ") + kRectangle + " SCE IMO VOR"});
  Scratch out;
  const std::string json = out.Path("area.geojson");
  const ProcessResult r = RunPreview({"--geojson", json, scratch.dir()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<EntryRun> entries = ParsePreviewReport(r.out);
  ASSERT_EQ(entries.size(), 2u);
  const std::string geojson = out.ReadFile("area.geojson");
  ASSERT_EQ(geojson.rfind(R"({"type":"FeatureCollection")", 0), 0u);
  std::map<int, int> refs;  // line -> disabledBy entries naming it
  static const std::regex ref(R"re(\{"zoneList":"AREA.ZNL","line":(\d+)\})re");
  for (auto it = std::sregex_iterator(geojson.begin(), geojson.end(), ref);
       it != std::sregex_iterator(); ++it)
    ++refs[std::stoi((*it)[1])];
  EXPECT_EQ(refs[1], entries[0].total);
  EXPECT_EQ(refs[2], entries[1].total);
  for (int line = 1; line <= 2; ++line)
    EXPECT_TRUE(Contains(geojson, "\"line\":" + std::to_string(line) + ",")) << line;
  EXPECT_TRUE(Contains(geojson, "\"disabled\":" + std::to_string(entries[0].total) + ","));
  // Nothing but the named file was created.
  EXPECT_EQ(SnapshotFolder(out.dir()).size(), 1u);
}

// File names are kept as the search returned them: two files that a console
// shows alike are two files in the GeoJSON and on the map page, and a name
// that is not UTF-8 keeps its bytes (as the journal keeps them).
TEST(PreviewE2E, OutputsKeepEveryFileNameExactly) {
  Scratch scratch;
  scratch.WriteFile("A\x01.BGL", NdbBgl(1));
  scratch.WriteFile("A\xE2\x98\xBA.BGL", NdbBgl(2));  // U+263A, as 0x01 shows
  scratch.WriteFile("B\xFF.BGL", NdbBgl(1));
  scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
  Scratch out;
  const ProcessResult r = RunPreview(
      {"--geojson", out.Path("a.geojson"), "--html", out.Path("a.html"), scratch.dir()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string geojson = out.ReadFile("a.geojson");
  EXPECT_TRUE(Contains(geojson, "\"disabled\":4,\"files\":{\"A\\u0001.BGL\":1,\"A\xE2\x98\xBA.BGL\":2,"
                                "\"B\\udcff.BGL\":1}"))
      << geojson;
  std::map<std::string, int> objects;
  static const std::regex file(R"re("feature":"object","file":"([^"]*)")re");
  for (auto it = std::sregex_iterator(geojson.begin(), geojson.end(), file);
       it != std::sregex_iterator(); ++it)
    ++objects[(*it)[1]];
  EXPECT_EQ(objects, (std::map<std::string, int>{
                         {"A\\u0001.BGL", 1}, {"A\xE2\x98\xBA.BGL", 2}, {"B\\udcff.BGL", 1}}));
  // The page's data names three files, and shows them as a console does.
  const std::string html = out.ReadFile("a.html");
  EXPECT_TRUE(Contains(html, "\"files\":[\"A\\u0001.BGL\",\"A\xE2\x98\xBA.BGL\",\"B\\udcff.BGL\"]"))
      << html.substr(html.find("\"files\":["), 200);
  EXPECT_TRUE(Contains(html, "[\"A\\u0001.BGL\",\"A\xE2\x98\xBA.BGL\"]"));
}

// No file is opened for writing: files that their user may only read are
// previewed all the same (zonewipe itself could not open them).
TEST(PreviewE2E, OpensNothingForWriting) {
  const std::optional<std::vector<std::string>> prefix = UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "needs setpriv to drop root";
  Scratch scratch;
  WriteScenery(scratch, kEveryKind);
  scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NDB"});
  scratch.Chmod("AREA.BGL", 0444);
  scratch.Chmod("AREA.ZNL", 0444);
  const FolderState before = SnapshotFolder(scratch.dir());
  std::vector<std::string> argv = *prefix;
  argv.insert(argv.end(), {PreviewBinary(), scratch.dir()});
  const ProcessResult r = RunProcess(argv, "/", std::nullopt);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "  AREA.BGL: 4 objects disabled")) << r.out;
  EXPECT_TRUE(SameFolder(SnapshotFolder(scratch.dir()), before));
}

// A signal that ends the preview part way writes out the report so far
// (it waits in a buffer until then) before the preview ends by that signal.
TEST(PreviewE2E, ASignalWritesOutTheReportSoFar) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Scratch scratch;
    WriteScenery(scratch, kEveryKind);
    scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NDB"});
    const StoppedRunResult run = RunStoppedAtFirstRead(
        scratch, {PreviewBinary(), scratch.dir()}, [&](pid_t pid) { kill(pid, sig); });
    ASSERT_TRUE(run.stopped);
    EXPECT_EQ(run.signal, sig);
    EXPECT_TRUE(Contains(run.out, "Zone list AREA.ZNL")) << run.out;
  }
}

// The objects are those of the entry's kinds; --all-objects adds every
// other kind of the matched files, none of them disabled, and every record
// of the files no entry matches.
TEST(PreviewE2E, AllObjectsAddsTheOtherKinds) {
  Scratch scratch;
  WriteScenery(scratch, kEveryKind);
  WriteScenery(scratch, kEveryKind, "", "OTHER.BGL");
  scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " NDB"});
  auto kinds = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--geojson", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(scratch.dir());
    const ProcessResult r = RunPreview(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, int> count;
    static const std::regex kind(R"re("feature":"object","file":"([A-Z]+).BGL","kind":"([A-Za-z]+)")re");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), kind);
         it != std::sregex_iterator(); ++it)
      ++count[std::string((*it)[1]) + " " + std::string((*it)[2])];
    return count;
  };
  EXPECT_EQ(kinds({}), (std::map<std::string, int>{{"AREA NDB", 3}}));
  const std::map<std::string, int> all = kinds({"--all-objects"});
  EXPECT_EQ(all.at("AREA NDB"), 3);
  for (const char* file : {"AREA", "OTHER"})
    for (const char* other : {"VOR", "ILS", "NDB", "marker", "COM", "scenery", "texture"})
      EXPECT_GT(all.count(std::string(file) + " " + other), 0u) << file << " " << other;
  // The same records in both files.
  for (const auto& [name, count] : all) {
    if (name.rfind("AREA ", 0) == 0) {
      EXPECT_EQ(all.at("OTHER " + name.substr(5)), count) << name;
    }
  }
}

// A preview that fails leaves no output file, not even a part of one.
TEST(PreviewE2E, FailedPreviewLeavesNoOutputFile) {
  Scratch scratch;
  scratch.WriteFile("AREA.BGL", EmptyBgl());
  scratch.WriteFile("SHUT.BGL", EmptyBgl());
  scratch.Chmod("SHUT.BGL", 0);
  scratch.WriteZoneList("AREA.ZNL", {"* N4730 E00830 10 VOR"});
  const std::optional<std::vector<std::string>> prefix = UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "needs setpriv to drop root";
  Scratch out;
  out.Chmod("", 0777);
  std::vector<std::string> argv = *prefix;
  argv.insert(argv.end(), {PreviewBinary(), "--geojson", out.Path("a.geojson"), "--html",
                           out.Path("a.html"), scratch.dir()});
  const ProcessResult r = RunProcess(argv, "/", std::nullopt);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "SHUT.BGL")) << r.err;
  EXPECT_TRUE(SnapshotFolder(out.dir()).empty());
}

// ---------------------------------------------------------------------------
// The output files.

// Names of every entry below a folder, for telling what a run left there.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.insert(fs::relative(entry.path(), dir).string());
  return names;
}

// An output that is a file the preview reads (also through a link), that the
// next zonewipe run in the folder would read, or that another output names
// too, is refused before anything is written: exit 2, one line naming it;
// --force lifts none of these. A journal's file that exists takes --force.
TEST(PreviewE2E, RefusesAnOutputThatWouldReplaceWhatARunReads) {
  Scratch scratch;
  scratch.MakeDir("d");
  WriteScenery(scratch, kEveryKind, "d/");
  scratch.WriteZoneList("d/AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
  // A folder whose scenery is in a subfolder, and one that holds none yet.
  scratch.MakeDir("s");
  scratch.MakeDir("s/Scenery");
  scratch.MakeDir("s/other");
  WriteScenery(scratch, kEveryKind, "s/Scenery/");
  scratch.WriteZoneList("s/AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
  scratch.MakeDir("e");
  scratch.MakeDir("e/SCENERY");
  scratch.MakeDir("out");
  fs::create_symlink(scratch.Path("d/AREA.BGL"), scratch.Path("out/link.html"));
  fs::create_hard_link(scratch.Path("d/AREA.ZNL"), scratch.Path("out/hard.jsonl"));
  scratch.WriteFile("out/old.jsonl", "an old journal\n");
  struct Case {
    std::vector<std::string> args;  // then the folder
    const char* folder;
    const char* said;  // after "zonewipe-preview: " and the option's words
  };
  const Case cases[] = {
      {{"--journal", "d/AREA.BGL"}, "d", "is a file that the preview reads"},
      {{"--geojson", "d/AREA.ZNL"}, "d", "is a file that the preview reads"},
      {{"--html", "out/link.html"}, "d", "is a file that the preview reads"},
      {{"--journal", "out/hard.jsonl", "--force"}, "d", "is a file that the preview reads"},
      {{"--html", "s/Scenery/AREA.BGL", "--force"}, "s", "is a file that the preview reads"},
      {{"--html", "d/SWISS.BGL"}, "d", "would be read as a scenery file by the next zonewipe run"},
      {{"--geojson", "d/z.znl"}, "d", "would be read as a zone list by the next zonewipe run"},
      {{"--journal", "s/Scenery/NEW.bgl"}, "s", "would be read as a scenery file"},
      {{"--journal", "s/NEW.BGL"}, "s", "would be read as a scenery file"},
      {{"--geojson", "s/Z.ZNL"}, "s", "would be read as a zone list"},
      {{"--html", "e/SCENERY/MAP.BGL"}, "e", "would be read as a scenery file"},
      {{"--geojson", "out/a.json", "--html", "out/./a.json"}, "d", "name the same file"},
      {{"--journal", "out/old.jsonl"}, "d", "the file exists; give another FILE, or --force to replace it"},
  };
  const FolderState before = SnapshotFolder(scratch.dir());
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(c.folder);
    SCOPED_TRACE(testing::PrintToString(args));
    const ProcessResult r = RunPreview(args, scratch.dir());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zonewipe-preview: " + c.args[0] + " " + c.args[1], 0), 0u) << r.err;
    EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(SameFolder(SnapshotFolder(scratch.dir()), before));
  }
  // Outputs beside what the runs read, under other names, are written; so
  // is a journal over an old one with --force.
  const ProcessResult fine = RunPreview(
      {"--html", "s/Scenery/map.html", "--geojson", "s/other/A.BGL", "--journal", "out/old.jsonl",
       "--force", "s"},
      scratch.dir());
  EXPECT_EQ(fine.exit_code, 0) << fine.err;
  EXPECT_TRUE(Contains(scratch.ReadFile("out/old.jsonl"), "\"journal\":\"zonewipe-undo\""));
  EXPECT_TRUE(fs::exists(scratch.Path("s/Scenery/map.html")));
}

// After writing, each output is said on standard error with what it holds.
TEST(PreviewE2E, SaysWhatItWrote) {
  Scratch scratch;
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.dir()}, scratch.dir(), std::nullopt);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  scratch.WriteFile("ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
  Scratch out;
  const ProcessResult r =
      RunPreview({"--journal", "undo.jsonl", "--geojson", "demo.geojson", "--html", "map.html",
                  scratch.dir()},
                 out.dir());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string geojson = out.ReadFile("demo.geojson");
  static const std::regex object(R"("feature":"object")");
  const auto objects = std::distance(std::sregex_iterator(geojson.begin(), geojson.end(), object),
                                     std::sregex_iterator());
  const std::string features = " (3 zones, " + std::to_string(objects) + " objects)\n";
  EXPECT_EQ(r.err, "journal written: undo.jsonl (16 records in 2 files)\n"
                   "GeoJSON written: demo.geojson" + features +
                   "map page written: map.html" + features);
  EXPECT_TRUE(Contains(r.out, ": no scenery file is changed.\n")) << r.out;
  const ProcessResult to_stdout = RunPreview({"--geojson", "-", scratch.dir()}, out.dir());
  EXPECT_EQ(to_stdout.err, "GeoJSON written: standard output" + features);
}

// A journal never replaces a file that takes its name while the preview
// runs: the preview fails (exit 1) and leaves that file as it is; with
// --force it gives way.
TEST(PreviewE2E, AJournalNeverReplacesAFileThatAppearsMeanwhile) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "--force" : "without --force");
    Scratch scratch;
    WriteScenery(scratch, kEveryKind);
    scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
    Scratch out;
    const std::string journal = out.Path("undo.jsonl");
    std::vector<std::string> argv = {PreviewBinary(), "--journal", journal, scratch.dir()};
    if (force) argv.push_back("--force");
    const StoppedRunResult run = RunStoppedAtFirstRead(
        scratch, argv, [&](pid_t) { out.WriteFile("undo.jsonl", "appeared\n"); });
    ASSERT_TRUE(run.stopped);
    if (force) {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_TRUE(Contains(out.ReadFile("undo.jsonl"), "\"journal\":\"zonewipe-undo\""));
    } else {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, "zonewipe-preview: cannot write " + journal +
                             ": a file of that name appeared meanwhile; it is left as it is\n");
      EXPECT_EQ(out.ReadFile("undo.jsonl"), "appeared\n");
    }
    EXPECT_EQ(Names(out.dir()), std::set<std::string>{"undo.jsonl"});
  }
}

// A signal that ends the preview leaves no temporary file beside the
// outputs, and no output: where the file system makes files without a name
// (also SIGKILL), and where it cannot (the files are named while written,
// and the signal removes them).
TEST(PreviewE2E, ASignalLeavesNoTemporaryFile) {
  const std::vector<int> signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX};
  // The program keeps a signal ignored that it was started with ignored, as
  // SIGPIPE may be here after other tests: it starts with the default.
  const auto pipe_was = signal(SIGPIPE, SIG_DFL);
  for (const bool unnamed : {true, false}) {
    std::vector<int> ending = signals;
    if (unnamed) ending.push_back(SIGKILL);  // nothing has a name to remove
    for (const int sig : ending) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed, " : "named, ") + strsignal(sig));
      Scratch scratch;
      WriteScenery(scratch, kEveryKind);
      scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NDB"});
      Scratch out;
      std::set<std::string> while_stopped;
      const StoppedRunResult run = RunStoppedAtFirstRead(
          scratch,
          {PreviewBinary(), "--journal", out.Path("undo.jsonl"), "--geojson", out.Path("a.geojson"),
           "--html", out.Path("a.html"), scratch.dir()},
          [&](pid_t pid) {
            while_stopped = Names(out.dir());
            kill(pid, sig);
          },
          unnamed ? "" : NO_TMPFILE);
      ASSERT_TRUE(run.stopped);
      EXPECT_EQ(run.signal, sig);
      EXPECT_EQ(while_stopped.size(), unnamed ? 0u : 3u) << testing::PrintToString(while_stopped);
      EXPECT_EQ(Names(out.dir()), std::set<std::string>{});
    }
  }
  signal(SIGPIPE, pipe_was);
}

// Where the file system cannot make a file without a name, the outputs are
// written all the same, and nothing is left beside them.
TEST(PreviewE2E, OutputsAreWrittenWhereFilesNeedANameWhileWritten) {
  Scratch scratch;
  WriteScenery(scratch, kEveryKind);
  scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NDB"});
  Scratch out;
  out.WriteFile("a.html", "an old page");
  const StoppedRunResult run = RunStoppedAtFirstRead(
      scratch,
      {PreviewBinary(), "--journal", out.Path("undo.jsonl"), "--geojson", out.Path("a.geojson"),
       "--html", out.Path("a.html"), scratch.dir()},
      [](pid_t) {}, NO_TMPFILE);
  ASSERT_TRUE(run.stopped);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Names(out.dir()), (std::set<std::string>{"a.geojson", "a.html", "undo.jsonl"}));
  EXPECT_TRUE(Contains(out.ReadFile("a.html"), "</html>"));
}

// A map page draws at most 1,000,000 disabled objects in time: a preview with
// one more refuses it before it writes anything (exit 1, one line that says
// why, the bound and what to use instead); with that many, the page is
// written. The GeoJSON has no bound.
TEST(PreviewE2E, AMapPageOfTooManyDisabledObjectsIsRefused) {
  for (const int disabled : {1000000, 1000001}) {
    SCOPED_TRACE(disabled);
    Scratch scratch;
    scratch.WriteFile("A.BGL", NdbBgl(disabled));
    scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
    Scratch out;
    // A million objects take their time, the more on a loaded machine.
    const std::chrono::milliseconds patience(180000);
    const ProcessResult r = RunProcess({PreviewBinary(), "--journal", out.Path("undo.jsonl"),
                                        "--geojson", out.Path("a.geojson"), "--html",
                                        out.Path("a.html"), scratch.dir()},
                                       "/", std::nullopt, patience);
    if (disabled == 1000000) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(Names(out.dir()), (std::set<std::string>{"a.geojson", "a.html", "undo.jsonl"}));
      continue;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "zonewipe-preview: cannot write " + out.Path("a.html") +
                         ": the map page would show 1,000,001 disabled objects, more than the 1,000,000 "
                         "a browser draws in time; write the GeoJSON (--geojson FILE) instead, or "
                         "preview fewer objects (fewer entries or files, or without --all-objects)\n");
    EXPECT_EQ(Names(out.dir()), std::set<std::string>{});
    const ProcessResult geojson = RunProcess(
        {PreviewBinary(), "--geojson", out.Path("a.geojson"), scratch.dir()}, "/", std::nullopt,
        patience);
    EXPECT_EQ(geojson.exit_code, 0) << geojson.err;
    EXPECT_EQ(geojson.err, "GeoJSON written: " + out.Path("a.geojson") + " (1 zone, 1000001 objects)\n");
  }
}

// ---------------------------------------------------------------------------
// Failures and the command line.

// Where the real run would fail on reading, the preview fails too: one line
// naming the file and the reason, exit status 1, and every file as it was.
TEST(PreviewE2E, ReadFailuresEndWithOneLineAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(const Scratch&)> setUp;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"read before the start",
       [](const Scratch& s) {
         // A level-1 grid at 128 whose only row's run lies 1000 bytes
         // before it, that is before the start of the file.
         std::string bytes(160, '\0');
         bytes[26] = '\x80';
         const int32_t run = -1000;
         for (int i = 0; i < 4; ++i) bytes[131 + i] = static_cast<char>((run >> (8 * i)) & 0xFF);
         s.WriteFile("AREA.BGL", bytes);
         s.WriteZoneList("AREA.ZNL", {"AREA N0001 E00001 100 TEX"});
       },
       "AREA.BGL"},
      {"texture walk past its bound",
       [](const Scratch& s) {
         s.WriteFile("A.BGL", RevisitingTexBgl());
         s.WriteZoneList("WORLD.ZNL", {"A S8900 W17900 N8900 E17900 NDB TEX"});
       },
       "A.BGL: texture directory revisits one run too often"},
      {"zone list cannot be opened",
       [](const Scratch& s) {
         s.WriteFile("AREA.BGL", EmptyBgl());
         s.WriteZoneList("LIST.ZNL", {"* N4730 E00830 10 VOR"});
         s.Chmod("LIST.ZNL", 0);
       },
       "LIST.ZNL"},
      {"scenery file cannot be opened",
       [](const Scratch& s) {
         s.WriteFile("AREA.BGL", EmptyBgl());
         s.WriteFile("SHUT.BGL", EmptyBgl());
         s.Chmod("SHUT.BGL", 0);
         s.WriteZoneList("AREA.ZNL", {"* N4730 E00830 10 VOR"});
       },
       "SHUT.BGL"},
  };
  // Permissions deny root nothing: the program runs as another user.
  const std::optional<std::vector<std::string>> prefix = UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "needs setpriv to drop root";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    c.setUp(scratch);
    const FolderState before = SnapshotFolder(scratch.dir());
    std::vector<std::string> argv = *prefix;
    argv.insert(argv.end(), {PreviewBinary(), scratch.dir()});
    const ProcessResult r = RunProcess(argv, "/", std::nullopt);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("zonewipe-preview: ", 0), 0u) << r.err;
    EXPECT_TRUE(Contains(r.err, c.named)) << r.err;
    EXPECT_TRUE(SameFolder(SnapshotFolder(scratch.dir()), before));
  }
}

TEST(PreviewE2E, CommandLine) {
  Scratch scratch;
  scratch.WriteFile("NOTE.TXT", "a file, not a folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: zonewipe-preview [OPTIONS] [FOLDER]", ""},
      {{"--version"}, 0, "zonewipe-preview 1.0.9", ""},
      {{"--bogus"}, 2, "", "zonewipe-preview: unknown option --bogus\n"
                            "Try 'zonewipe-preview --help' for more information.\n"},
      {{"--geojson"}, 2, "", "needs a FILE"},
      {{scratch.Path("none")}, 2, "", "No such file or directory"},
      {{scratch.Path("NOTE.TXT")}, 2, "", "Not a directory"},
      // A folder without scenery: nothing to do.
      {{scratch.dir()}, 0, "No BGL files found in ", ""},
  };
  // A report that cannot be written is a failure, said on standard error.
  Scratch full;
  WriteScenery(full, kEveryKind);
  full.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
  const ProcessResult cut = RunProcess(
      {"sh", "-c", std::string(PreviewBinary()) + " " + full.dir() + " >/dev/full"}, "/", std::nullopt);
  EXPECT_EQ(cut.exit_code, 1);
  EXPECT_EQ(cut.err, "zonewipe-preview: cannot write the standard output: No space left on device\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProcessResult r = RunPreview(c.args, scratch.dir());
    EXPECT_EQ(r.exit_code, c.status);
    EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
  // The folder defaults to the current directory.
  Scratch demo;
  WriteScenery(demo, kEveryKind);
  demo.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
  const ProcessResult here = RunPreview({}, demo.dir());
  EXPECT_EQ(here.exit_code, 0) << here.err;
  EXPECT_TRUE(Contains(here.out, "Preview of " + fs::canonical(demo.dir()).string())) << here.out;
  EXPECT_TRUE(Contains(here.out, "  AREA.BGL: 2 objects disabled")) << here.out;
}

// Notes are given in the report, counted in its summary, and carried by the
// GeoJSON; --strict makes any of them exit status 3, once everything is
// written, and gives way to a usage error and to a read failure.
TEST(PreviewE2E, NotesAndStrict) {
  Scratch demo;
  ASSERT_TRUE(BuildDemo(demo));
  const ProcessResult plain = RunPreview({"--strict", demo.dir()});
  EXPECT_EQ(plain.exit_code, 0) << plain.out;
  EXPECT_TRUE(Contains(plain.out, "\nNo notes.\n")) << plain.out;

  Scratch noted;
  WriteScenery(noted, kEveryKind);
  noted.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR NBD"});
  noted.WriteFile("OLD.ZNL.txt", "area N4730 E00830 10 VOR\r\n");
  Scratch out;
  const std::string json = out.Path("area.geojson"), page = out.Path("area.html"),
                    journal = out.Path("undo.jsonl");
  const ProcessResult r = RunPreview(
      {"--strict", "--geojson", json, "--html", page, "--journal", journal, noted.dir()});
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_EQ(r.err, "journal written: " + journal + " (0 records in 0 files)\n"
                   "GeoJSON written: " + json + " (1 zone, 0 objects)\n"
                   "map page written: " + page + " (1 zone, 0 objects)\n");
  EXPECT_TRUE(Contains(r.out, "\nnote zone-list-look-alike: \"OLD.ZNL.txt\" is not read")) << r.out;
  EXPECT_TRUE(Contains(r.out, "  files NBD.BGL, objects: VOR\n"
                              "  note file-word-replaced: \"NBD\" is another file word: it replaces \"area\" (only\n"
                              "      the last file word counts).\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\n4 notes (marked \"note\" above).\n")) << r.out;
  // The report and the files are whole.
  EXPECT_TRUE(Contains(r.out, "zonewipe /E would disable 0 objects")) << r.out;
  const std::string geojson = out.ReadFile("area.geojson");
  EXPECT_TRUE(Contains(geojson, R"("notes":[{"code":"file-word-replaced","text":)")) << geojson;
  EXPECT_TRUE(Contains(geojson, R"(],"notes":[{"code":"zone-list-look-alike","text":)")) << geojson;
  EXPECT_TRUE(Contains(out.ReadFile("area.html"), R"("code":"kind-like-file-word")"));
  EXPECT_TRUE(ReadWholeFile(journal).has_value());
  // Without --strict the same preview succeeds.
  EXPECT_EQ(RunPreview({noted.dir()}).exit_code, 0);

  EXPECT_EQ(RunPreview({"--strict", "--bogus", noted.dir()}).exit_code, 2);
  // A line longer than a zone list may hold, after an entry with a note.
  noted.WriteZoneList("AREA.ZNL", {"area N4730 E00830 10", std::string(2 << 20, 'x')});
  const ProcessResult failed = RunPreview({"--strict", noted.dir()});
  EXPECT_EQ(failed.exit_code, 1) << failed.out;
  EXPECT_TRUE(Contains(failed.out, "note no-kind:")) << failed.out;
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
}

// Colour only on a terminal, and never when NO_COLOR is set and not empty.
TEST(PreviewE2E, ColourOnlyOnATerminalWithoutNoColor) {
  Scratch scratch;
  WriteScenery(scratch, kEveryKind);
  scratch.WriteZoneList("AREA.ZNL", {std::string("area ") + kCircle + " VOR"});
  EXPECT_TRUE(IsPlainText(RunPreview({scratch.dir()}).out));
  for (const NoColorCase& c : kNoColorCases) {
    SCOPED_TRACE(c.noColor ? c.noColor : "unset");
    const ProcessResult r =
        RunOnTerminal(std::string(PreviewBinary()) + " " + scratch.dir(), scratch.dir(), c.noColor);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "AREA.BGL: 2 objects disabled")) << r.out;
    EXPECT_EQ(Contains(r.out, "\x1b["), c.coloured) << r.out;
  }
}

}  // namespace
}  // namespace zw::e2e
