// The Windows build: zonewipe.exe run by wine in a pipe, and in a tmux pane
// (wine gives it a real console there), driven by keys typed into the pane.
// Run by the Windows.Console test with $ZW_E2E_ZONEWIPE naming the command
// that starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "acceptance_util.h"
#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kStartPrompt[] = "Press <c> to continue any other key aborts";
// Wine reports a process ended with STATUS_CONTROL_C_EXIT (0xC000013A) to
// its parent by the low byte of the code.
constexpr int kControlCExit = 0x3A;

// The pane with the console's start colours (light grey on black) in their
// palette numbers: wine draws a cell in the console's start colours in the
// terminal's default colours.
Screen ConsoleScreen(TmuxSession& tmux) {
  Screen screen = tmux.CaptureScreen(true);
  for (auto& row : screen.rows) {
    for (Cell& cell : row) {
      if (cell.fg == kDefaultColor) cell.fg = kLightGrey;
      if (cell.bg == kDefaultColor) cell.bg = kBlack;
    }
  }
  return screen;
}

// The banner's and the warning's colours; Esc at the start prompt ends the
// program with the bell and the console as it was.
TEST(WindowsConsoleE2E, BannerAndWarningInTheirColours) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("A.BGL", EmptyBgl());
  TmuxOptions options;
  options.end_marker = true;
  TmuxSession tmux(scratch, {}, options);
  ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  const Screen screen = ConsoleScreen(tmux);
  EXPECT_TRUE(screen.HasTextIn("Zonewipe V 1.0.9", kYellow, kRed));
  EXPECT_TRUE(screen.HasTextIn("WARNING!", kLightRed, kBlack));
  EXPECT_TRUE(screen.HasTextIn("This program will modify the BGL files and the objects",
                               kWhite, kBlack));
  EXPECT_TRUE(screen.HasTextIn("Following objects are disabled within BGL files:", kLightGrey,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn("You are strongly advised to read ", kLightRed, kBlack));
  EXPECT_TRUE(screen.HasTextIn("ZONEWIPE.DOC", kWhite, kBlack));
  EXPECT_TRUE(screen.HasTextIn("and back up your files before using this program!", kLightRed,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn(kStartPrompt, kLightGrey, kBlack));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Program aborted...")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, 0));
  EXPECT_TRUE(tmux.WaitForBell());
  EXPECT_EQ(scratch.ReadFile("A.BGL"), EmptyBgl());
}

// A key typed before the program started (while wine brings up its
// console) is type-ahead: thrown away, it answers neither the warning nor
// the entry prompt after it. Wine's console takes such a key from the
// terminal only once the program asks for input, and on a busy machine
// now and then too late for the first prompt, whatever the program does:
// of three tries, one must throw the key away (without the program's
// early ask, every try takes it as the answer).
bool KeyTypedBeforeTheStartAnswers() {
  Scratch scratch;
  const std::string a = NdbBgl(2);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteZoneList("AREA.ZNL", {"A N47 E008 10 NDB"});
  TmuxSession tmux(scratch, {});
  tmux.SendKeys({"c"});
  EXPECT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  std::this_thread::sleep_for(milliseconds(1000));
  const bool answered = tmux.WaitForText(kEntryPrompt, 1, milliseconds(0));
  // Esc ends the program at either prompt.
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitForText("Program aborted")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux, 0));
  EXPECT_EQ(scratch.ReadFile("A.BGL"), a);
  return answered;
}

TEST(WindowsConsoleE2E, KeyTypedBeforeTheStartIsThrownAway) {
  ZW_REQUIRE_TMUX();
  bool thrown_away = false;
  for (int attempt = 0; attempt < 3 && !thrown_away; ++attempt)
    thrown_away = !KeyTypedBeforeTheStartAnswers();
  EXPECT_TRUE(thrown_away) << "the key typed before the start answered the warning every time";
}

// c runs an entry, s skips one, Esc ends the run; only the first entry's
// records are disabled. The summary's degree signs, a heading's letters
// beyond ASCII and its control byte's code page 437 glyph come through the
// console as they are.
TEST(WindowsConsoleE2E, EntryPromptAnsweredWithCSAndEsc) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  const std::string a = NdbBgl(3), b = NdbBgl(3);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteFile("B.BGL", b);
  scratch.WriteZoneList("AREA.ZNL", {"!\x01 Z\xC3\xBCrich \xE2\x96\x91", "A N47 E008 10 NDB",
                                     "B N47 E008 10 NDB", "B N47 E008 10 NDB"});
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  tmux.SendKeys({"C"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 1)) << tmux.Capture(false, true);
  const Screen summary = ConsoleScreen(tmux);
  EXPECT_TRUE(summary.Find("!\u263A Z\u00FCrich \u2591").has_value()) << tmux.Capture(false, true);
  EXPECT_TRUE(summary.HasTextIn("File(s): A 47°00'00\"N - 008°00'00\"E range  10 ", kWhite,
                                kBlack));
  EXPECT_TRUE(summary.HasTextIn("Objects: NDB ", kLightCyan, kBlack));
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 2)) << tmux.Capture(false, true);
  EXPECT_TRUE(ConsoleScreen(tmux).HasTextIn("A.BGL        -  3 objects deleted", kLightGrey,
                                            kBlack));
  tmux.SendKeys({"s"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 3)) << tmux.Capture(false, true);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Program aborted")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux, 0));
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("A.BGL"), a, 3, &disabled));
  EXPECT_EQ(disabled, 3);
  EXPECT_EQ(scratch.ReadFile("B.BGL"), b);
}

// The demo with every prompt answered with c: the console shows the pipe's
// transcript line for line (the bell aside).
TEST(WindowsConsoleE2E, DemoScreenIsTheGoldenTranscript) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.dir()}, scratch.dir(), std::nullopt);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  scratch.WriteFile("ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  for (int prompt = 1; prompt <= 3; ++prompt) {
    ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, prompt)) << tmux.Capture(false, true);
    tmux.SendKeys({"c"});
  }
  ASSERT_TRUE(tmux.WaitForText("Thanks for using ZONEWIPE")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));
  EXPECT_EQ(PaneLines(tmux), GoldenScreenLines("demo.txt"));
}

// The two-second pause after a rejected entry: how long it lasts from the
// echo of the entry to "... skipped", with a key typed and without.
Clock::duration PauseLength(bool key) {
  Scratch scratch;
  scratch.WriteFile("A.BGL", NdbBgl(1));
  scratch.WriteZoneList("AREA.ZNL", {"FOO N45 20 VOR", "A N47 E008 10 NDB"});
  TmuxSession tmux(scratch, {});
  EXPECT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  EXPECT_TRUE(tmux.WaitForText("FOO N45 20 VOR")) << tmux.Capture(false, true);
  const auto start = Clock::now();
  if (key) tmux.SendKeys({"x"});
  EXPECT_TRUE(tmux.WaitForText("... skipped")) << tmux.Capture(false, true);
  const auto length = Clock::now() - start;
  // The key that ended the pause does not answer the next prompt.
  EXPECT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_FALSE(tmux.WaitForText("processing...", 1, milliseconds(0)));
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(EndedAndModeRestored(tmux, 0));
  return length;
}

TEST(WindowsConsoleE2E, PauseEndedByAKey) {
  ZW_REQUIRE_TMUX();
  const auto full = PauseLength(false);
  const auto cut = PauseLength(true);
  EXPECT_GE(full, milliseconds(1900));
  EXPECT_LT(cut * 2, full);
}

// A scenery file that cannot be opened after another was edited: the
// failure path's one line on standard error, exit status 1, the earlier
// edits kept. (A FIFO is what wine shows as a file that is no disk file.)
TEST(WindowsPipeE2E, FailureEndsWithOneLineAndStatusOne) {
  Scratch scratch;
  const std::string a = NdbBgl(2);
  scratch.WriteFile("A.BGL", a);
  ASSERT_EQ(mkfifo(scratch.Path("B.BGL").c_str(), 0644), 0);
  scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "zonewipe: cannot open B.BGL for reading and writing: not a regular file\n");
  const std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "A.BGL        -  2 objects deleted");
  EXPECT_EQ(lines.back(), "B.BGL        - ");
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("A.BGL"), a, 2, &disabled));
  EXPECT_EQ(disabled, 2);
}

// A companion program of the Windows build (zonewipe-preview.exe beside
// zonewipe.exe) under wine in `cwd`, its CR LF line ends made LF.
ProcessResult RunCompanion(const std::string& name, const std::vector<std::string>& args,
                           const std::string& cwd) {
  const std::string exe =
      std::filesystem::path(std::getenv("ZW_WINDOWS_EXE")).parent_path().string() + "/" + name + ".exe";
  std::vector<std::string> argv = {std::getenv("ZW_WINE"), exe};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult r = RunProcess(argv, cwd, std::nullopt);
  for (std::string* text : {&r.out, &r.err}) std::erase(*text, '\r');
  return r;
}

// Every path a program shows has Windows' separator: a failure's file in
// the scenery subfolder, the preview's scenery folder, the restore's files.
TEST(WindowsPipeE2E, PathsAreShownWithBackslashes) {
  {
    Scratch scratch;
    scratch.MakeDir("SCENERY");
    scratch.WriteFile("SCENERY/A.BGL", NdbBgl(2));
    ASSERT_EQ(mkfifo(scratch.Path("SCENERY/B.BGL").c_str(), 0644), 0);
    scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
    const ProcessResult r = RunZonewipe(scratch, {"/E"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const std::string tail = "\\SCENERY\\B.BGL for reading and writing: not a regular file\n";
    EXPECT_EQ(r.err.rfind("zonewipe: cannot open Z:\\", 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
    EXPECT_EQ(r.err.find('/'), std::string::npos) << r.err;
  }
  // The README's steps: a journal by the preview, the run, the restore.
  Scratch scratch;
  scratch.MakeDir("SCENERY");
  const ProcessResult built = RunProcess(
      {BglbuildBinary(), SourcePath("demo/zurich.txt"), scratch.Path("SCENERY")}, scratch.dir(),
      std::nullopt);
  ASSERT_EQ(built.exit_code, 0) << built.err;
  scratch.WriteFile("ZURICH.ZNL", ReadSourceFile("demo/ZURICH.ZNL"));
  const std::string lszh = scratch.ReadFile("SCENERY/LSZH.BGL");
  const std::string swiss = scratch.ReadFile("SCENERY/SWISS.BGL");
  const ProcessResult preview =
      RunCompanion("zonewipe-preview", {"--journal", "undo.jsonl", "."}, scratch.dir());
  ASSERT_EQ(preview.exit_code, 0) << preview.err;
  const std::vector<std::string> lines = SplitLines(preview.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("Scenery files from Z:\\", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 9), "\\SCENERY\\") << lines[1];
  EXPECT_EQ(lines[1].find('/'), std::string::npos) << lines[1];
  const ProcessResult run = RunZonewipe(scratch, {"/E"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ProcessResult restore = RunCompanion("zonewipe-restore", {"undo.jsonl"}, scratch.dir());
  EXPECT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_EQ(restore.out,
            "SCENERY\\LSZH.BGL: 14 restored, 0 untouched, 0 changed; the file matches its hash "
            "from before the run\n"
            "SCENERY\\SWISS.BGL: 2 restored, 0 untouched, 0 changed; the file matches its hash "
            "from before the run\n"
            "Total: 16 restored, 0 untouched, 0 changed\n");
  EXPECT_EQ(scratch.ReadFile("SCENERY/LSZH.BGL"), lszh);
  EXPECT_EQ(scratch.ReadFile("SCENERY/SWISS.BGL"), swiss);
}

enum class Point { kStartPrompt, kEntryPrompt, kPause, kLongRun };

class WindowsCtrlCE2E : public testing::TestWithParam<Point> {};

// True once the first NDB record of the file has been disabled.
bool FirstRecordDisabled(const Scratch& scratch) {
  const std::string bytes = scratch.ReadFile("A.BGL");
  return bytes.size() >= NdbRecordOffset(1) &&
         bytes.substr(NdbRecordOffset(0) + 4, 6) == std::string(6, '\0');
}

// Ctrl+C at either prompt, in the pause and in the middle of a long run:
// the program ends with STATUS_CONTROL_C_EXIT, the console as it was, and
// every record whole or untouched.
TEST_P(WindowsCtrlCE2E, RestoresTheConsoleAndHalfWritesNothing) {
  ZW_REQUIRE_TMUX();
  const Point point = GetParam();
  Scratch scratch;
  const int records = point == Point::kLongRun ? 150000 : 2;
  const std::string a = NdbBgl(records), b = NdbBgl(2);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteFile("B.BGL", b);
  scratch.WriteZoneList("AREA.ZNL",
                        {"A N47 E008 10 NDB", "FOO N45 20 VOR", "B N47 E008 10 NDB"});
  TmuxOptions options;
  options.end_marker = true;
  const bool interactive = point == Point::kStartPrompt || point == Point::kEntryPrompt;
  TmuxSession tmux(scratch, interactive ? std::vector<std::string>{} : std::vector<std::string>{"/E"},
                   options);
  int expected = 0;
  switch (point) {
    case Point::kStartPrompt:
      ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
      break;
    case Point::kEntryPrompt:
      ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
      tmux.SendKeys({"c"});
      ASSERT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
      tmux.SendKeys({"c"});
      ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 2)) << tmux.Capture(false, true);
      expected = records;
      break;
    case Point::kPause:
      ASSERT_TRUE(tmux.WaitForText("FOO N45 20 VOR")) << tmux.Capture(false, true);
      expected = records;
      break;
    case Point::kLongRun: {
      const auto deadline = Clock::now() + kScreenTimeout;
      while (!FirstRecordDisabled(scratch)) {
        ASSERT_LT(Clock::now(), deadline) << tmux.Capture(false, true);
        std::this_thread::sleep_for(milliseconds(1));
      }
      break;
    }
  }
  tmux.SendKeys({"C-c"});
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, kControlCExit));
  EXPECT_FALSE(tmux.WaitForText("Thanks for using ZONEWIPE", 1, milliseconds(0)));
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("A.BGL"), a, records, &disabled));
  if (point == Point::kLongRun) {
    // What the run had printed is on the screen, up to the file it was in.
    EXPECT_TRUE(tmux.WaitForText("A.BGL        -", 1, milliseconds(0))) << tmux.Capture(false, true);
    // The records lie next to each other and are written in a few runs of
    // neighbours, so Ctrl+C may come after the last of them (then during the
    // pause that follows): the run still ends by it, nothing half-written.
    EXPECT_GT(disabled, 0);
  } else {
    EXPECT_EQ(disabled, expected);
  }
  EXPECT_EQ(scratch.ReadFile("B.BGL"), b);
}

std::string PointName(const testing::TestParamInfo<Point>& info) {
  static const char* const kNames[] = {"StartPrompt", "EntryPrompt", "Pause", "LongRun"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Points, WindowsCtrlCE2E,
                         testing::Values(Point::kStartPrompt, Point::kEntryPrompt, Point::kPause,
                                         Point::kLongRun),
                         PointName);

// Ctrl+C in the middle of a preview: it ends with STATUS_CONTROL_C_EXIT and
// leaves neither an output nor the temporary files they were written in.
TEST(WindowsCtrlCE2E, APreviewLeavesNoTemporaryFile) {
  ZW_REQUIRE_TMUX();
  const char* exe = std::getenv("ZW_WINDOWS_EXE");
  if (!exe) GTEST_SKIP() << "no $ZW_WINDOWS_EXE";
  const std::string preview =
      std::filesystem::path(exe).replace_filename("zonewipe-preview.exe").string();
  Scratch scratch;
  scratch.WriteFile("A.BGL", NdbBgl(150000));
  scratch.WriteZoneList("AREA.ZNL", {"A N47 E008 10 NDB"});
  scratch.MakeDir("out");
  TmuxOptions options;
  options.end_marker = true;
  options.prefix = {"env", "ZW_WINDOWS_EXE=" + preview};
  TmuxSession tmux(scratch,
                   {"--journal", "out/undo.jsonl", "--geojson", "out/a.geojson", "--html",
                    "out/a.html", "."},
                   options);
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(scratch.Path("out")),
                         std::filesystem::directory_iterator());
  };
  // The three outputs are being written, under their temporary names.
  const auto deadline = Clock::now() + kScreenTimeout;
  while (entries() < 3) {
    ASSERT_LT(Clock::now(), deadline) << tmux.Capture(false, true);
    std::this_thread::sleep_for(milliseconds(1));
  }
  ASSERT_TRUE(tmux.WaitForText("disabled NDB")) << tmux.Capture(false, true);
  tmux.SendKeys({"C-c"});
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, kControlCExit));
  EXPECT_EQ(entries(), 0);
}

}  // namespace
}  // namespace zw::e2e
