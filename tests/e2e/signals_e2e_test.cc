// Signals on a terminal: at either prompt, in the two-second pause after a
// rejected entry and in the middle of a long run, SIGINT, SIGTERM and SIGHUP
// end the program with the terminal's mode and attributes as before, and
// every scenery record either whole or untouched.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

constexpr char kStartPrompt[] = "Press <c> to continue any other key aborts";

enum class Point { kStartPrompt, kEntryPrompt, kPause, kLongRun };

struct SignalCase {
  int sig;
  Point point;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  static const char* const kPoints[] = {"start prompt", "entry prompt", "pause", "long run"};
  *os << strsignal(c.sig) << " at the " << kPoints[static_cast<int>(c.point)];
}

// Records in the long run's file: long enough that the run takes a good
// part of a second, short enough to keep the test quick.
constexpr int kLongRunRecords = 150000;

// True once the first NDB record of the file has been disabled.
bool FirstRecordDisabled(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(NdbRecordOffset(0) + 4));
  char fields[6] = {1, 1, 1, 1, 1, 1};
  in.read(fields, sizeof fields);
  return in && std::string(fields, 6) == std::string(6, '\0');
}

class SignalE2E : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalE2E, EndsWithTheTerminalRestoredAndNoRecordHalfWritten) {
  ZW_REQUIRE_TMUX();
  const SignalCase& c = GetParam();
  Scratch scratch;
  const int records = c.point == Point::kLongRun ? kLongRunRecords : 2;
  const std::string a = NdbBgl(records), b = NdbBgl(2);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteFile("B.BGL", b);
  // A.BGL is edited by the first entry; the signal comes before B.BGL's.
  scratch.WriteZoneList("AREA.ZNL",
                        {"A N47 E008 10 NDB", "FOO N45 20 VOR", "B N47 E008 10 NDB"});

  TmuxOptions options;
  options.end_marker = true;
  const bool interactive = c.point == Point::kStartPrompt || c.point == Point::kEntryPrompt;
  TmuxSession tmux(scratch, interactive ? std::vector<std::string>{} : std::vector<std::string>{"/E"},
                   options);
  ASSERT_TRUE(tmux.started());
  int disabled_in_a = 0;
  switch (c.point) {
    case Point::kStartPrompt:
      ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
      break;
    case Point::kEntryPrompt:
      ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
      tmux.SendKeys({"c"});
      ASSERT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
      tmux.SendKeys({"c"});
      // The rejected entry's pause ends early on a key; the key waits for
      // the third entry's prompt, which discards it and waits anew.
      ASSERT_TRUE(tmux.WaitForText("FOO N45 20 VOR")) << tmux.Capture(false, true);
      tmux.SendKeys({"x"});
      ASSERT_TRUE(tmux.WaitForText(kEntryPrompt, 2)) << tmux.Capture(false, true);
      disabled_in_a = records;
      break;
    case Point::kPause:
      // The echo of the rejected entry is flushed just before the pause.
      ASSERT_TRUE(tmux.WaitForText("FOO N45 20 VOR")) << tmux.Capture(false, true);
      disabled_in_a = records;
      break;
    case Point::kLongRun: {
      const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
      while (!FirstRecordDisabled(scratch.Path("A.BGL"))) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << tmux.Capture(false, true);
        std::this_thread::sleep_for(milliseconds(1));
      }
      break;
    }
  }
  ASSERT_TRUE(tmux.Signal(c.sig));
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, 128 + c.sig));
  EXPECT_EQ(tmux.Stderr(), "");
  EXPECT_FALSE(tmux.WaitForText("Thanks for using ZONEWIPE", 1, milliseconds(0)));

  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("A.BGL"), a, records, &disabled));
  if (c.point == Point::kLongRun) {
    // Stopped inside the walk: some records done, not all.
    EXPECT_GT(disabled, 0);
    EXPECT_LT(disabled, records) << "the run ended before the signal came";
  } else {
    EXPECT_EQ(disabled, disabled_in_a);
  }
  EXPECT_EQ(scratch.ReadFile("B.BGL"), b);
}

std::vector<SignalCase> AllCases() {
  std::vector<SignalCase> cases;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    for (Point p : {Point::kStartPrompt, Point::kEntryPrompt, Point::kPause, Point::kLongRun})
      cases.push_back({sig, p});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalE2E, testing::ValuesIn(AllCases()));

// Ctrl-C and Ctrl-\ typed at a prompt: the terminal sends the signal, and
// the program ends with the terminal as before.
TEST(SignalKeysE2E, CtrlCAndCtrlBackslashAtEitherPrompt) {
  ZW_REQUIRE_TMUX();
  struct Case {
    const char* key;
    int sig;
    bool at_entry_prompt;
  } cases[] = {
      {"C-c", SIGINT, false},
      {"C-c", SIGINT, true},
      {"C-\\", SIGQUIT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.at_entry_prompt ? " at the entry prompt" : ""));
    Scratch scratch;
    scratch.WriteFile("A.BGL", NdbBgl(1));
    scratch.WriteZoneList("AREA.ZNL", {"A N47 E008 10 NDB"});
    TmuxOptions options;
    options.end_marker = true;
    TmuxSession tmux(scratch, {}, options);
    ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
    if (c.at_entry_prompt) {
      tmux.SendKeys({"c"});
      ASSERT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
    }
    tmux.SendKeys({c.key});
    EXPECT_TRUE(EndedAndTerminalRestored(tmux, 128 + c.sig));
    EXPECT_EQ(scratch.ReadFile("A.BGL"), NdbBgl(1));
  }
}

// `zonewipe | head -c 1` at a terminal: head goes away after the first
// output, the next write raises SIGPIPE, and the keyboard's terminal is
// still restored.
TEST(SignalKeysE2E, ReaderOfTheOutputGoneAway) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("A.BGL", NdbBgl(1));
  // The rejected entry flushes the output twice: before the note and before
  // the pause, half a second later.
  scratch.WriteZoneList("AREA.ZNL", {"FOO N45 20 VOR", "A N47 E008 10 NDB"});
  TmuxOptions options;
  options.stdout_filter = "head -c 1 > /dev/null";
  TmuxSession tmux(scratch, {"/E"}, options);
  EXPECT_TRUE(EndedAndModeRestored(tmux, 0));
  EXPECT_EQ(scratch.ReadFile("A.BGL"), NdbBgl(1)) << "the run went on after SIGPIPE";
}

// Ctrl-Z at a prompt under an interactive shell: while the program is
// stopped the shell has its own terminal mode back; after "fg" the program
// reads single keys without echo again.
TEST(StopE2E, CtrlZGivesTheShellItsModeAndFgTakesRawModeAgain) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("A.BGL", EmptyBgl());
  const std::string socket = scratch.dir() + "/../stop.sock";
  auto tmux = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket, "-f", "/dev/null"});
    return RunProcess(args, scratch.dir(), std::nullopt);
  };
  auto screen_shows = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (tmux({"capture-pane", "-p"}).out.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  ASSERT_EQ(tmux({"new-session", "-d", "-x", "80", "-y", "25", "env PS1=$ bash --norc --noprofile -i"})
                .exit_code, 0);
  tmux({"send-keys", std::string("'") + ZonewipeBinary() + "'", "Enter"});
  ASSERT_TRUE(screen_shows(kStartPrompt));
  tmux({"send-keys", "C-z"});
  ASSERT_TRUE(screen_shows("Stopped"));
  tmux({"send-keys", "stty -a | grep -o -- '-*icanon' | sed 's/^/mode:/'", "Enter"});
  EXPECT_TRUE(screen_shows("mode:icanon")) << "the stopped program left raw mode on";
  tmux({"send-keys", "fg", "Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux({"send-keys", "x"});  // one key, no Enter: raw mode is back
  EXPECT_TRUE(screen_shows("Program aborted..."));
  tmux({"kill-server"});
}

}  // namespace
}  // namespace zw::e2e
