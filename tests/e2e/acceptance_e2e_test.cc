// Whole-program acceptance: the demo area run as a newcomer runs it (golden
// transcript, the bytes of its scenery files, the README's demo/run), one
// small scenery per editor kind, and the demo on an 80-column terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include "acceptance_util.h"
#include "every_kind.h"
#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

std::string Rule() { return std::string(kRule) + "\n"; }

std::string DirName(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// The demo built by bglbuild from its description, with its zone list, in
// the scratch folder; returns the files as the run must leave them, given
// the records the run disables.
ExpectedScenery SetUpDemo(const Scratch& scratch, const std::vector<Disabled>& disabled) {
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.dir()}, scratch.dir(), std::nullopt);
  EXPECT_EQ(built.exit_code, 0) << built.err;
  scratch.WriteFile("ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
  ExpectedScenery e = ExpectScenery(ReadSourceFile("demo/zurich.txt"), disabled);
  for (const auto& [name, bytes] : e.before)
    EXPECT_TRUE(SameBytes(scratch.ReadFile(name), bytes)) << name << " as bglbuild wrote it";
  return e;
}

// What the demo's zone list disables, entry by entry.
const std::vector<Disabled> kDemoFirstEntry = {
    {"LSZH.BGL", "vor 47.4561 8.5456"},
    {"LSZH.BGL", "ils 47.4822 8.5311 47.4590 8.5670"},
    {"LSZH.BGL", "ndb 47.5342 8.4553"},
    {"LSZH.BGL", "ndb 47.3842 8.6631"},
    {"LSZH.BGL", "marker middle 47.4990 8.5090"},
    {"LSZH.BGL", "marker inner 47.4870 8.5240"},
    {"LSZH.BGL", "com 47.4640 8.5490"},
    {"LSZH.BGL", "com 47.4600 8.5510"},
    {"LSZH.BGL", "com 47.4000 8.6500"},
    {"LSZH.BGL", "object 5 47.4647 8.5492"},
    {"LSZH.BGL", "object 8 47.4620 8.5550"},
    {"LSZH.BGL", "object 11 47.4560 8.5620"},
    {"LSZH.BGL", "object 8 47.5200 8.3900"},
};
const std::vector<Disabled> kDemoSecondEntry = {
    {"LSZH.BGL", "marker outer 47.5510 8.4120"},
    {"SWISS.BGL", "texcellat 2 47.45 8.55"},
    {"SWISS.BGL", "texcellat 3 47.45 8.55"},
};

std::vector<Disabled> Both(std::vector<Disabled> a, const std::vector<Disabled>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every kind of object is disabled by one of the demo's entries, the others
// are left alone, and the whole transcript is the golden one.
TEST(AcceptanceE2E, DemoAreaGoldenRunInAPipe) {
  Scratch scratch;
  const ExpectedScenery e = SetUpDemo(scratch, Both(kDemoFirstEntry, kDemoSecondEntry));
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(MatchesGolden("demo.txt", r.out));
  for (const auto& [name, bytes] : e.after)
    EXPECT_TRUE(SameBytes(scratch.ReadFile(name), bytes)) << name;
}

// The README's first command ends in demo/run: from any folder it builds a
// fresh copy each time (a second run disables as much as the first) and
// leaves the checked-in files alone. After the run it names the folder again
// with an untouched copy and cmp commands that work as printed.
TEST(AcceptanceE2E, DemoRunScriptGivesAFreshCopyEveryTime) {
  const std::string build = DirName(ZonewipeBinary());
  if (DirName(BglbuildBinary()) != build) GTEST_SKIP() << "zonewipe and bglbuild in different folders";
  const std::string description = ReadSourceFile("demo/zurich.txt");
  const std::string zone_list = ReadSourceFile("demo/ZURICH.ZNL");
  const ExpectedScenery e =
      ExpectScenery(description, Both(kDemoFirstEntry, kDemoSecondEntry));
  Scratch scratch;
  scratch.MakeDir("tmp");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ProcessResult r =
        RunProcess({"env", "ZONEWIPE_BUILD=" + build, "TMPDIR=" + scratch.Path("tmp"),
                    SourcePath("demo/run"), "/E"},
                   scratch.dir(), std::nullopt);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::string lead = "demo folder: ";
    ASSERT_EQ(r.out.rfind(lead, 0), 0u) << r.out;
    const size_t end = r.out.find('\n');
    const std::string folder = r.out.substr(lead.size(), end - lead.size());
    EXPECT_EQ(DirName(folder), scratch.Path("tmp"));
    const std::string trailer_lead = "\n" + lead + folder + "\n";
    const size_t trailer = r.out.find(trailer_lead, end + 1);
    ASSERT_NE(trailer, std::string::npos) << r.out;
    EXPECT_TRUE(MatchesGolden("demo.txt", r.out.substr(end + 1, trailer - end - 1)));
    for (const auto& [name, bytes] : e.after)
      EXPECT_TRUE(SameBytes(ReadWholeFile(folder + "/" + name).value_or(""), bytes)) << name;

    const std::vector<std::string> tail =
        SplitLines(r.out.substr(trailer + trailer_lead.size()));
    ASSERT_GE(tail.size(), 2u + e.before.size()) << r.out;
    const std::string untouched_lead = "the scenery as built, untouched: ";
    ASSERT_EQ(tail[0].rfind(untouched_lead, 0), 0u) << tail[0];
    const std::string untouched = tail[0].substr(untouched_lead.size());
    EXPECT_EQ(DirName(untouched), scratch.Path("tmp"));
    for (const auto& [name, bytes] : e.before)
      EXPECT_TRUE(SameBytes(ReadWholeFile(untouched + "/" + name).value_or(""), bytes)) << name;
    // Each printed command, pasted into a shell, compares the two copies of
    // one file: they differ, so cmp lists bytes and exits with status 1.
    size_t commands = 0;
    for (const std::string& line : tail) {
      if (line.rfind("  cmp -l ", 0) != 0) continue;
      ++commands;
      const ProcessResult cmp = RunProcess({"sh", "-c", line}, scratch.dir(), std::nullopt);
      EXPECT_EQ(cmp.exit_code, 1) << line << "\n" << cmp.err;
      EXPECT_NE(cmp.out, "") << line;
      EXPECT_NE(line.find(untouched + "/"), std::string::npos) << line;
      EXPECT_NE(line.find(folder + "/"), std::string::npos) << line;
    }
    EXPECT_EQ(commands, e.before.size());
  }
  EXPECT_EQ(ReadSourceFile("demo/zurich.txt"), description);
  EXPECT_EQ(ReadSourceFile("demo/ZURICH.ZNL"), zone_list);
}

// A run refused at the warning changes nothing, and demo/run says so
// instead of offering commands that would show no difference.
TEST(AcceptanceE2E, DemoRunScriptSaysSoWhenNothingChanged) {
  const std::string build = DirName(ZonewipeBinary());
  if (DirName(BglbuildBinary()) != build) GTEST_SKIP() << "zonewipe and bglbuild in different folders";
  Scratch scratch;
  scratch.MakeDir("tmp");
  const ProcessResult r =
      RunProcess({"env", "ZONEWIPE_BUILD=" + build, "TMPDIR=" + scratch.Path("tmp"),
                  SourcePath("demo/run")},
                 scratch.dir(), std::string("x"));
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Program aborted..."), std::string::npos) << r.out;
  const std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "zonewipe changed no byte: the scenery is as built.") << r.out;
  EXPECT_EQ(r.out.find("to see the bytes"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("cmp -l"), std::string::npos) << r.out;
}

constexpr char kCircleShown[] = "47°30'00\"N - 008°30'00\"E range  10 ";
constexpr char kRectangleShown[] = "47°15'00\"N - 008°15'00\"E  to  47°45'00\"N - 008°45'00\"E ";

struct EditorCase {
  const char* kind;
  const char* zone;
  const char* shown;
  std::vector<std::string> disabled;
  const char* report;
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.kind; }

class EditorAcceptanceE2E : public testing::TestWithParam<EditorCase> {};

// The whole transcript of an entry naming one kind, and exactly the
// position bytes of that kind's records inside the zone changed.
TEST_P(EditorAcceptanceE2E, OneKindDisabledInsideTheZone) {
  const EditorCase& c = GetParam();
  std::vector<Disabled> disabled;
  for (const std::string& line : c.disabled) disabled.push_back({"AREA.BGL", line});
  const ExpectedScenery e = ExpectScenery(kEveryKind, disabled);
  Scratch scratch;
  scratch.WriteFile("AREA.BGL", e.before.at("AREA.BGL"));
  scratch.WriteZoneList("AREA.ZNL", {"! " + std::string(c.kind),
                                     std::string("area ") + c.zone + " " + c.kind});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, StartupTranscript(NoticeOf(r.out)) + "\n\n" + "\nProcessing AREA.ZNL\n\n" +
                       "\n" + Rule() + "! " + c.kind + "\n" + Rule() + "\nFile(s): AREA " +
                       c.shown + "\nObjects: " + c.kind + " \n" + kEntryPrompt +
                       "\nprocessing...\n\nAREA.BGL     - " + c.report + "\n" +
                       kRunEndTranscript);
  EXPECT_TRUE(SameBytes(scratch.ReadFile("AREA.BGL"), e.after.at("AREA.BGL")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorAcceptanceE2E,
    testing::Values(
        EditorCase{"VOR", kCircle, kCircleShown,
                   {"vor 47.50 8.50", "vor 47.45 8.45"}, " 2 objects deleted"},
        EditorCase{"ILS", kRectangle, kRectangleShown,
                   {"ils 47.48 8.53 47.46 8.56"}, " 1 object deleted"},
        EditorCase{"NDB", kCircle, kCircleShown,
                   {"ndb 47.55 8.45", "ndb 47.46 8.55"}, " 2 objects deleted"},
        EditorCase{"IMO", kRectangle, kRectangleShown,
                   {"marker outer 47.56 8.42", "marker middle 47.52 8.47",
                    "marker inner 47.505 8.49"},
                   " 3 objects deleted"},
        EditorCase{"COM", kCircle, kCircleShown,
                   {"com 47.50 8.51", "com 47.51 8.49 32"}, " 2 objects deleted"},
        EditorCase{"SCE", kRectangle, kRectangleShown,
                   {"object 5 47.50 8.50", "object 8 47.49 8.52 24", "object 11 47.51 8.48",
                    "object 5 47.70 8.70"},
                   " 4 objects deleted"},
        EditorCase{"TEX", kCircle, kCircleShown,
                   {"texcellat 4 47.5 8.5", "texcellat 5 47.5 8.5", "texcellat 6 47.5 8.5"},
                   " 3 objects deleted"}),
    [](const testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.kind); });

// The demo on an 80-column terminal, every prompt answered with c: the
// screen is the pipe's transcript line for line, in the colours of the
// summary, the per-file report and the error report.
TEST(AcceptanceE2E, DemoAreaOnTheTerminal) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  SetUpDemo(scratch, {});
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"))
      << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  for (int prompt = 1; prompt <= 3; ++prompt) {
    ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, prompt)) << tmux.Capture(false, true);
    tmux.SendKeys({"c"});
  }
  ASSERT_TRUE(tmux.WaitForText("Thanks for using ZONEWIPE")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  EXPECT_EQ(PaneLines(tmux), GoldenScreenLines("demo.txt"));

  const Screen screen = tmux.CaptureScreen(true);
  // The summaries: the file line in white with both corners, the kinds in
  // light cyan.
  const std::string rectangle =
      "File(s): * 47°15'00\"N - 008°15'00\"E  to  47°45'00\"N - 009°00'00\"E ";
  const auto summary = screen.Find(RightTrim(rectangle));
  ASSERT_TRUE(summary.has_value()) << rectangle;
  EXPECT_TRUE(screen.HasTextIn(rectangle, kWhite, kBlack, summary->first));
  EXPECT_TRUE(screen.HasTextIn("Objects: IMO TEX ", kLightCyan, kBlack, summary->first));
  EXPECT_TRUE(screen.HasTextIn("Objects: IMO NDB VOR SCE ILS COM ", kLightCyan, kBlack));

  // The per-file report, in light grey.
  for (const char* report :
       {"LSZH.BGL     -  13 objects deleted", "LSZH.BGL     -  1 object deleted",
        "SWISS.BGL    -  2 objects deleted", "SWISS.BGL    -  no objects found",
        "No objects deleted"})
    EXPECT_TRUE(screen.HasTextIn(report, kLightGrey, kBlack)) << report;

  // The broken entry's report: yellow lines, the entry echoed in white.
  const auto error = screen.Find("* Error *");
  ASSERT_TRUE(error.has_value());
  for (const char* line : {"* Error *", "Some parameter(s) are missing... skipping to next entry",
                           "No Longitude", "Line processed was"})
    EXPECT_TRUE(screen.HasTextIn(line, kYellow, kBlack, error->first)) << line;
  EXPECT_TRUE(screen.HasTextIn("LSZH N4727 25 VOR           ", kWhite, kBlack, error->first));
  EXPECT_TRUE(screen.HasTextIn("... skipped", kWhite, kBlack, error->first));
  EXPECT_TRUE(tmux.WaitForBell()) << "the error report rings the bell";
}

// Esc at the demo's second prompt: the first entry's edits stay, the second
// entry edits nothing.
TEST(AcceptanceE2E, EscOnTheTerminalKeepsEarlierEditsOnly) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  const ExpectedScenery e = SetUpDemo(scratch, kDemoFirstEntry);
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"))
      << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 1)) << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 2)) << tmux.Capture(false, true);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Program aborted")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  std::vector<std::string> lines = tmux.AllLines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "Objects: IMO TEX");
  EXPECT_EQ(lines.back(), "Program aborted");
  for (const auto& [name, bytes] : e.after)
    EXPECT_TRUE(SameBytes(scratch.ReadFile(name), bytes)) << name;
}

}  // namespace
}  // namespace zw::e2e
