// The zone-list run of the built binary: whole transcripts in a pipe, the
// per-entry prompt on a terminal, and the failure path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

std::string Rule() { return std::string(kRule) + "\n"; }

TEST(RunE2E, WholeRunUnderSwitchInAPipe) {
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", EmptyBgl());
  scratch.WriteFile("other.bgl", EmptyBgl());
  scratch.WriteZoneList("DEMO.ZNL", {
                                        "   ! Test area",
                                        "# a comment",
                                        "",
                                        "    ",
                                        "demo N4730 E00830 25 VOR NDB",
                                        // North-east corner first: shown ordered.
                                        "* N46 W073 N45 W074 COM SCE TEX",
                                        "other n47 e008 .5 air",
                                        "FOO N45 20 VOR",
                                        "NOSUCH N47 E008 5 ILS",
                                    });
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string expected =
      StartupTranscript(NoticeOf(r.out)) + "\n\n" +
      "\nProcessing DEMO.ZNL\n\n" +
      "\n" + Rule() + "! Test area\n" +
      // A centre-and-range entry.
      Rule() +
      "\n"
      "File(s): DEMO 47°30'00\"N - 008°30'00\"E range  25 \n"
      "Objects: NDB VOR \n" +
      kEntryPrompt +
      "\n"
      "processing...\n"
      "\n"
      "DEMO.BGL     -  no objects found\n"
      "No objects deleted\n" +
      // A rectangle entry over every file.
      Rule() +
      "\n"
      "File(s): * 45°00'00\"N - 074°00'00\"W  to  46°00'00\"N - 073°00'00\"W \n"
      "Objects: TEX SCE COM \n" +
      kEntryPrompt +
      "\n"
      "processing...\n"
      "\n"
      "DEMO.BGL     -  no objects found\n"
      "other.bgl    -  no objects found\n"
      "No objects deleted\n" +
      // Only AIR, and a range of one half.
      Rule() +
      "\n"
      "File(s): OTHER 47°00'00\"N - 008°00'00\"E range  .5 \n"
      "Objects: AIR \n" +
      kEntryPrompt +
      "\n"
      "processing...\n"
      "\n"
      "other.bgl    -  no objects found\n"
      "No objects deleted\n" +
      // A rejected entry: no prompt.
      Rule() +
      "\a* Error *\n"
      "Some parameter(s) are missing... skipping to next entry\n"
      "No Longitude\n"
      "Line processed was\n"
      "FOO N45 20 VOR           \n"
      "\n"
      "... skipped\n"
      "\n" +
      // A pattern that matches no file.
      Rule() +
      "\n"
      "File(s): NOSUCH 47°00'00\"N - 008°00'00\"E range  5 \n"
      "Objects: ILS \n" +
      kEntryPrompt +
      "\n"
      "processing...\n"
      "\n"
      "No objects deleted\n" +
      kRunEndTranscript;
  EXPECT_EQ(r.out, expected);
  // Files without sections stay as they were.
  EXPECT_EQ(scratch.ReadFile("DEMO.BGL"), EmptyBgl());
  EXPECT_EQ(scratch.ReadFile("other.bgl"), EmptyBgl());
}

// Zone lists come in the order of their upper-cased names (a.znl before
// B.ZNL although "B" < "a" in bytes), each once, also when an entry's
// scenery search ran in between; a directory named like a zone list is not
// one.
TEST(RunE2E, TwoZoneListsInNameOrder) {
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", EmptyBgl());
  scratch.WriteZoneList("B.ZNL", {"! second list"});
  scratch.WriteZoneList("a.znl", {"! first list", "demo N47 E008 5 AIR"});
  scratch.MakeDir("C.ZNL");
  scratch.WriteFile("D.ZNL.TXT", "! not a zone list\r\n");
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string start = StartupTranscript(NoticeOf(r.out)) + "\n\n";
  ASSERT_EQ(r.out.substr(0, start.size()), start);
  EXPECT_EQ(r.out.substr(start.size()),
            "\nProcessing a.znl\n\n" +
            ("\n" + Rule() + "! first list\n") + Rule() +
            "\n"
            "File(s): DEMO 47°00'00\"N - 008°00'00\"E range  5 \n"
            "Objects: AIR \n" +
            kEntryPrompt +
            "\n"
            "processing...\n"
            "\n"
            "DEMO.BGL     -  no objects found\n"
            "No objects deleted\n" +
            "\nProcessing B.ZNL\n\n" + ("\n" + Rule() + "! second list\n") + kRunEndTranscript);
}

// Zone lists added and removed by another program while the first one runs
// (the program stopped at its first scenery read): the lists after it are
// found as a fresh search finds them, also where the folder had not changed
// for a while before, so that its listing was kept.
TEST(RunE2E, ZoneListsAddedAndRemovedDuringTheRun) {
  Scratch scratch;
  scratch.WriteFile("X.BGL", NdbBgl(1));
  scratch.WriteZoneList("A.ZNL", {"X N47 E008 10 NDB"});
  scratch.WriteZoneList("C.ZNL", {"! third"});
  scratch.WriteZoneList("D.ZNL", {"! removed"});
  // Wait until the folder's last change has settled.
  struct stat st;
  ASSERT_EQ(stat(scratch.dir().c_str(), &st), 0);
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
  std::this_thread::sleep_until(changed + std::chrono::milliseconds(2100));

  const StoppedRunResult run = RunZonewipeStoppedAtFirstRead(scratch, [&] {
    scratch.WriteZoneList("B.ZNL", {"! added"});
    std::filesystem::remove(scratch.Path("D.ZNL"));
  });
  ASSERT_TRUE(run.stopped);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> processed;
  for (const std::string& line : SplitLines(run.out))
    if (line.rfind("Processing ", 0) == 0) processed.push_back(line);
  EXPECT_EQ(processed, (std::vector<std::string>{"Processing A.ZNL", "Processing B.ZNL",
                                                 "Processing C.ZNL"}))
      << run.out;
  EXPECT_NE(run.out.find("X.BGL        -  1 object deleted"), std::string::npos) << run.out;
}

// In a pipe every byte is a key: a script of answers. The end of input at
// the per-entry prompt acts as Esc.
TEST(RunE2E, ScriptedAnswersInAPipe) {
  struct Case {
    const char* name;
    std::string input;
    std::string after_prompt;  // the output after the entry's prompt line
  } cases[] = {
      {"c runs", "cc",
       "processing...\n\nDEMO.BGL     -  no objects found\nNo objects deleted\n" +
           std::string(kRunEndTranscript)},
      {"s skips", "cs", "... skipped\n\n" + std::string(kRunEndTranscript)},
      {"Esc aborts without the bell", "c\x1b" "c", "\nProgram aborted\n"},
      {"end of input aborts", "c", "\nProgram aborted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    scratch.WriteFile("DEMO.BGL", EmptyBgl());
    scratch.WriteZoneList("A.ZNL", {"demo N47 E008 5 AIR"});
    const ProcessResult r = RunZonewipe(scratch, {}, c.input);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const std::string prompt = std::string(kEntryPrompt) + "\n";
    const size_t at = r.out.find(prompt);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + prompt.size()), c.after_prompt);
  }
}

// Keys at the per-entry prompt on a terminal: one entry per key, so each
// answer shows on the line after its own prompt.
TEST(RunE2E, PerEntryPromptKeysOnTheTerminal) {
  ZW_REQUIRE_TMUX();
  struct Answer {
    const char* key;
    bool runs;
  };
  const std::vector<Answer> answers = {{"s", false}, {"x", false},  {"Enter", false},
                                       {"F1", false}, {"Up", false}, {"c", true},
                                       {"C", true}};
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", EmptyBgl());
  std::vector<std::string> entries;
  for (size_t i = 0; i < answers.size(); ++i)
    entries.push_back("demo N47 E008 " + std::to_string(i + 1) + " AIR");
  scratch.WriteZoneList("A.ZNL", entries);

  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"))
      << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  for (size_t i = 0; i < answers.size(); ++i) {
    ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, static_cast<int>(i + 1)))
        << "prompt " << i + 1 << ":\n" << tmux.Capture(false, true);
    tmux.SendKeys({answers[i].key});
  }
  ASSERT_TRUE(tmux.WaitForText("Thanks for using ZONEWIPE")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  const Screen screen = tmux.CaptureScreen(true);
  const std::vector<std::string> lines = screen.Lines();
  size_t prompt_row = 0, rule_row = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(std::string("key ") + answers[i].key);
    // The entry's rule line: white after "Processing" and after a skip,
    // light grey (the colour left by the run) after a run entry.
    const auto rule = screen.Find(kRule, rule_row);
    ASSERT_TRUE(rule.has_value());
    rule_row = rule->first + 1;
    const bool after_run = i > 0 && answers[i - 1].runs;
    EXPECT_TRUE(screen.HasTextIn(kRule, after_run ? kLightGrey : kWhite, kBlack, rule->first));

    const auto summary = screen.Find("File(s): DEMO", rule_row);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(lines[summary->first], "File(s): DEMO 47°00'00\"N - 008°00'00\"E range  " +
                                         std::to_string(i + 1));
    EXPECT_TRUE(screen.HasTextIn(lines[summary->first], kWhite, kBlack, summary->first));
    EXPECT_TRUE(screen.HasTextIn("Objects: AIR ", kLightCyan, kBlack, summary->first));

    const auto prompt = screen.Find(kEntryPrompt, prompt_row);
    ASSERT_TRUE(prompt.has_value());
    prompt_row = prompt->first + 1;
    EXPECT_TRUE(screen.HasTextIn(kEntryPrompt, kLightGrey, kBlack, prompt->first));
    ASSERT_LT(prompt_row + 2, lines.size());
    if (answers[i].runs) {
      EXPECT_EQ(lines[prompt_row], "processing...");
      EXPECT_EQ(lines[prompt_row + 2], "DEMO.BGL     -  no objects found");
    } else {
      EXPECT_EQ(lines[prompt_row], "... skipped");
      EXPECT_TRUE(screen.HasTextIn("... skipped", kWhite, kBlack, prompt_row));
      EXPECT_EQ(lines[prompt_row + 1], "");
    }
  }
  EXPECT_FALSE(tmux.BellRung());
}

TEST(RunE2E, EscAtTheEntryPromptEndsWithoutTheBell) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", EmptyBgl());
  scratch.WriteZoneList("A.ZNL", {"demo N47 E008 5 AIR", "demo N48 E009 5 VOR"});
  TmuxSession tmux(scratch, {});
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"))
      << tmux.Capture(false, true);
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Program aborted")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndModeRestored(tmux));

  std::vector<std::string> lines = tmux.AllLines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], kEntryPrompt);
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Program aborted");
  EXPECT_TRUE(tmux.CaptureScreen().HasTextIn("Program aborted", kLightGrey, kBlack));
  EXPECT_FALSE(tmux.WaitForText("N48", 1, milliseconds(0))) << "the next entry was shown";
  EXPECT_FALSE(tmux.BellRung());
}

// A file the program cannot open ends it with one line on standard error
// and status 1. Root may open anything, so as root the program runs as
// nobody.
TEST(RunE2E, FileThatCannotBeOpenedEndsWithStatusOne) {
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv to drop root";
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  struct Case {
    const char* name;
    const char* locked;
    unsigned mode;
  } cases[] = {
      {"unreadable zone list", "AREA.ZNL", 0000},
      {"read-only scenery file", "DEMO.BGL", 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    scratch.WriteFile("DEMO.BGL", EmptyBgl());
    scratch.WriteZoneList("AREA.ZNL", {"demo N47 E008 5 VOR"});
    scratch.Chmod("AREA.ZNL", 0644);
    scratch.Chmod("DEMO.BGL", 0666);
    scratch.Chmod(c.locked, c.mode);
    const ProcessResult r = RunZonewipe(scratch, {"/E"}, std::nullopt, prefix);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const std::vector<std::string> err = SplitLines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("zonewipe: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.locked), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("Permission denied"), std::string::npos) << err[0];
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.out.find("Thanks for using ZONEWIPE"), std::string::npos);
    EXPECT_EQ(scratch.ReadFile("DEMO.BGL"), EmptyBgl());
  }
}

}  // namespace
}  // namespace zw::e2e
