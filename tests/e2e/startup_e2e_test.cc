// Start-up of the built binary: banner, warning, confirmation prompt, the
// /E switch, scenery discovery and the no-scenery block.
#include <gtest/gtest.h>

#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

constexpr char kStartPrompt[] = "Press <c> to continue any other key aborts";

// Fills up with empty lines to the pane's height, since a screen has its blank rows too: 17 lines
// become 25. A longer list is never cut, so an expectation of 27 lines stays at 27 and fails the
// comparison instead of losing its end.
std::vector<std::string> PadTo(std::vector<std::string> lines, size_t rows) {
  lines.resize(std::max(rows, lines.size()));
  return lines;
}

TEST(StartupE2E, BannerAndWarningOnAnEightyColumnTerminal) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("KSEA.BGL", EmptyBgl());
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);

  const Screen screen = tmux.CaptureScreen();
  ASSERT_EQ(screen.rows.size(), 25u) << tmux.Capture(false);
  // The notice is taken from the screen and put into the expected transcript below, so its wording
  // is not pinned here, only its place and colour. An empty row would then match itself, which is
  // why the next line insists on some text.
  const std::string notice = screen.RowText(4);
  EXPECT_FALSE(notice.empty());
  // The whole screen, line breaks included: "and back up" starts a new line
  // because it does not fit after "ZONEWIPE.DOC".
  EXPECT_EQ(screen.Lines(), PadTo(SplitLines(StartupTranscript(notice)), 25));

  EXPECT_TRUE(screen.HasTextIn("Zonewipe V 1.0.9", kYellow, kRed));
  EXPECT_TRUE(screen.HasTextIn(notice, kLightGrey, kBlack, 4));
  EXPECT_TRUE(screen.HasTextIn("WARNING!", kLightRed, kBlack));
  EXPECT_TRUE(screen.HasTextIn("This program will modify the BGL files and the objects", kWhite,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn("specified in all the files with the extention <.ZNL>", kWhite,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn("Following objects are disabled within BGL files:", kLightGrey,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn("- Inner, Middle, Outer Markers", kLightGrey, kBlack));
  EXPECT_TRUE(screen.HasTextIn("You are strongly advised to read ", kLightRed, kBlack));
  EXPECT_TRUE(screen.HasTextIn("ZONEWIPE.DOC", kWhite, kBlack));
  EXPECT_TRUE(screen.HasTextIn("and back up your files before using this program!", kLightRed,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn(kStartPrompt, kLightGrey, kBlack));

  // Only the version text is on red: no line end painted the rest of a line.
  for (size_t r = 0; r < screen.rows.size(); ++r) {
    for (size_t c = 0; c < screen.rows[r].size(); ++c) {
      const Cell& cell = screen.rows[r][c];
      // The version text "Zonewipe V 1.0.9" is 16 characters long, so it takes columns 0 to 15 of
      // row 3; column 16 on that row must already be off the red.
      const bool banner = r == 3 && c < 16;
      if (!banner && cell.ch != " ") {
        EXPECT_EQ(cell.bg, kBlack) << "row " << r << " column " << c;
      }
      // Blank cells get the looser rule: one the program wrote as a space is black, one it never
      // touched keeps the terminal's default background. Either is fine, red is not.
      if (!banner && cell.ch == " ") {
        EXPECT_TRUE(cell.bg == kBlack || cell.bg == kDefaultColor)
            << "row " << r << " column " << c << " painted " << cell.bg;
      }
    }
  }

  tmux.SendKeys({"x"});
  EXPECT_TRUE(EndedAndModeRestored(tmux));
}

struct KeyCase {
  const char* key;  // tmux key name
  bool continues;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Failure messages then show the key name rather than the bytes of the struct.
void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.key; }

class StartPromptKeyE2E : public testing::TestWithParam<KeyCase> {};

TEST_P(StartPromptKeyE2E, OnlyCContinues) {
  ZW_REQUIRE_TMUX();
  const KeyCase& k = GetParam();
  Scratch scratch;
  scratch.WriteFile("KSEA.BGL", EmptyBgl());
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
  tmux.SendKeys({k.key});

  const char* last = k.continues ? "Thanks for using ZONEWIPE" : "Program aborted...";
  ASSERT_TRUE(tmux.WaitForText(last)) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  // What follows the prompt line, up to the end of the output.
  const std::vector<std::string> lines = tmux.AllLines();
  // AllLines() has trimmed trailing spaces, so the prompt line compares equal without them. The
  // assertion after this keeps prompt + 1 from stepping past the end.
  const auto prompt = std::find(lines.begin(), lines.end(), kStartPrompt);
  ASSERT_NE(prompt, lines.end());
  std::vector<std::string> after(prompt + 1, lines.end());
  while (!after.empty() && after.back().empty()) after.pop_back();
  const Screen screen = tmux.CaptureScreen(true);
  if (k.continues) {
    // No zone list: the run start's two empty lines, then the run end.
    EXPECT_EQ(after, (std::vector<std::string>{"", "", "", "Thanks for using ZONEWIPE"}));
    EXPECT_TRUE(screen.HasTextIn("Thanks for using ZONEWIPE", kWhite, kBlack));
    // Asked once, without polling: the program has ended by now, and waiting for a bell that must
    // not come would use up the full timeout.
    EXPECT_FALSE(tmux.BellRung());
  } else {
    EXPECT_EQ(after, (std::vector<std::string>{"", "Program aborted..."}));
    EXPECT_TRUE(screen.HasTextIn("Program aborted...", kLightGrey, kBlack));
    EXPECT_TRUE(tmux.WaitForBell()) << "a refusal rings the bell";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StartPromptKeyE2E,
                         testing::Values(KeyCase{"c", true}, KeyCase{"C", true},
                                         KeyCase{"Escape", false}, KeyCase{"Enter", false},
                                         KeyCase{"F1", false}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           const std::string key = info.param.key;
                           return key == "C" ? std::string("UpperC") : key;
                         });

// Each entry here is a near miss: a text file, a folder with a BGL name, and a scenery subfolder
// without a BGL file. No key is sent, because the program must stop by itself before the start-up
// prompt.
TEST(StartupE2E, NoSceneryBlockOnTheTerminal) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 VOR"});
  scratch.WriteFile("README.TXT", "not scenery");
  scratch.MakeDir("FOLDER.BGL");  // a directory never counts as a scenery file
  scratch.WriteFile("scenery/NOTES.TXT", "not scenery either");
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Program aborted...")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  const Screen screen = tmux.CaptureScreen();
  const std::string notice = screen.RowText(4);
  std::vector<std::string> expected = SplitLines(BannerTranscript(notice));
  for (const char* line : {"No BGL files found in local or \\SCENERY directory!", "",
                           "- copy the ZONEWIPE files to your \\SCENERY or FS5 directory", "or",
                           "- copy the scenery files to your ZONEWIPE directory", "",
                           "Program aborted..."})
    expected.push_back(line);
  EXPECT_EQ(screen.Lines(), PadTo(expected, 25));
  EXPECT_TRUE(screen.HasTextIn("No BGL files found in local or \\SCENERY directory!", kWhite,
                               kBlack));
  // Screen lines are compared without trailing spaces, hence the plain "or" above; the space is
  // checked here. Row 9 is the fourth line of the block, which starts at row 6.
  EXPECT_TRUE(screen.HasTextIn("or ", kWhite, kBlack, 9));
  EXPECT_TRUE(screen.HasTextIn("- copy the scenery files to your ZONEWIPE directory", kWhite,
                               kBlack));
  EXPECT_TRUE(screen.HasTextIn("Program aborted...", kLightGrey, kBlack));
  EXPECT_TRUE(tmux.WaitForBell());
}

// The switch, in a pipe with no input at all: under /E both prompts answer
// themselves; otherwise the end of input refuses at the start-up prompt.
TEST(StartupE2E, SwitchAnswersThePrompts) {
  // The switch counts anywhere inside one argument and in either letter case, so x/ex turns it on.
  // The slash and the letter must stand together: "/" and "E" as two arguments do not.
  struct Case {
    std::vector<std::string> args;
    bool auto_confirm;
  } cases[] = {
      {{"/E"}, true},       {{"/e"}, true},        {{"x/ex"}, true},
      {{"foo", "/E"}, true}, {{"  /E"}, true},     {{"-E"}, false},
      {{"E"}, false},       {{}, false},           {{"/", "E"}, false},
  };
  // One folder serves the whole table. It has no zone list, so a confirmed run goes from the two
  // empty lines straight to the run end.
  Scratch scratch;
  scratch.WriteFile("KSEA.BGL", EmptyBgl());
  for (const Case& c : cases) {
    std::string shown;
    // Brackets keep the argument borders visible in a failure message: {"/", "E"} shows as [/][E],
    // and the leading spaces of "  /E" can be seen.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE("arguments " + shown);
    const ProcessResult r = RunZonewipe(scratch, c.args);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::string start = StartupTranscript(NoticeOf(r.out));
    EXPECT_EQ(r.out, start + (c.auto_confirm ? std::string("\n\n") + kRunEndTranscript
                                             : std::string(kRefusalTranscript)));
  }
}

// Where the scenery files are looked for, seen through an entry that names
// every file: the current folder wins; else the scenery subfolder (any
// letter case; of several, the first in name order that holds a BGL file);
// a directory or a file of another kind never counts.
TEST(StartupE2E, SceneryDiscovery) {
  // Name order is by byte, upper case first: with both Scenery/C.BGL and scenery/B.BGL present
  // only C.BGL is listed, as 'S' sorts before 's'. Empty SCENERY and Scenery folders come earlier
  // still but hold no BGL file, so the search goes on to scenery/B.BGL.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::string listed;  // the per-file lines; empty: the no-scenery block
  } cases[] = {
      {"only in subfolder", {"Scenery/LOCAL.BGL", "Scenery/other.bgl"}, {},
       "LOCAL.BGL    -  no objects found\nother.bgl    -  no objects found\n"},
      {"upper-case subfolder", {"SCENERY/B.BGL"}, {}, "B.BGL        -  no objects found\n"},
      {"both places", {"A.BGL", "scenery/B.BGL"}, {}, "A.BGL        -  no objects found\n"},
      {"empty upper-case folder beside the scenery", {"scenery/B.BGL"}, {"SCENERY", "Scenery"},
       "B.BGL        -  no objects found\n"},
      {"two folders with scenery", {"scenery/B.BGL", "Scenery/C.BGL"}, {},
       "C.BGL        -  no objects found\n"},
      {"none", {"scenery/README.TXT", "KSEA.BG"}, {"X.BGL", "scenery/Y.BGL"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    // README.TXT and KSEA.BG get the same bytes as the BGL files, so the "none" case shows that
    // the name decides and not the content.
    for (const std::string& f : c.files) scratch.WriteFile(f, EmptyBgl());
    for (const std::string& d : c.dirs) scratch.MakeDir(d);
    scratch.WriteZoneList("T.ZNL", {"* N47 E008 10 AIR"});
    const ProcessResult r = RunZonewipe(scratch, {"/E"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::string notice = NoticeOf(r.out);
    if (c.listed.empty()) {
      // In the pipe the bell is a plain \a in the output, and "or " keeps its space; both are lost
      // in the line comparison of the terminal test.
      EXPECT_EQ(r.out, BannerTranscript(notice) +
                           "No BGL files found in local or \\SCENERY directory!\n"
                           "\n"
                           "- copy the ZONEWIPE files to your \\SCENERY or FS5 directory\n"
                           "or \n"
                           "- copy the scenery files to your ZONEWIPE directory\n"
                           "\a\n"
                           "Program aborted...\n");
      continue;
    }
    // Names are padded so that the dash lands in column 13, counting from 0: LOCAL.BGL gets 4
    // spaces and B.BGL gets 8.
    EXPECT_EQ(r.out, StartupTranscript(notice) +
                         "\n\n"
                         "\nProcessing T.ZNL\n\n" +
                         kRule +
                         "\n"
                         "\n"
                         "File(s): * 47°00'00\"N - 008°00'00\"E range  10 \n"
                         "Objects: AIR \n" +
                         kEntryPrompt +
                         "\n"
                         "processing...\n"
                         "\n" +
                         c.listed + "No objects deleted\n" + kRunEndTranscript);
  }
}

}  // namespace
}  // namespace zw::e2e
