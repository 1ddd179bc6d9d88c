// Signals on a terminal: at either prompt, in the two-second pause after a
// rejected entry and in the middle of a long run, SIGINT, SIGTERM and SIGHUP
// (and at a prompt every other signal that ends the program) end it with the
// terminal's mode and attributes as before, and every scenery record either
// whole or untouched. A run cut short shows the files it got to; stops and
// background jobs under an interactive shell.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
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

// A signal's name as a test name: SIGTERM, and for the real-time
// ones SIGRTMIN and SIGRTMAX.
std::string SignalName(int sig) {
  if (sig == SIGRTMIN) return "SIGRTMIN";
  if (sig == SIGRTMAX) return "SIGRTMAX";
  const char* abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : "Signal" + std::to_string(sig);
}

std::string SignalCaseName(const testing::TestParamInfo<SignalCase>& info) {
  static const char* const kPoints[] = {"AtTheStartPrompt", "AtTheEntryPrompt", "InThePause",
                                        "InALongRun"};
  return SignalName(info.param.sig) + kPoints[static_cast<int>(info.param.point)];
}

// Records in the long run's file (42 MB): a signal sent once the first
// record is disabled must still find the walk going on a loaded machine,
// where the test may wait tens of milliseconds for its turn; the walk of
// these takes about 60 ms on an idle one.
constexpr int kLongRunRecords = 1000000;

// True once the first NDB record of the file has been disabled.
// Whether record `i` of the NdbBgl file at `path` is disabled; read in
// place, so that a test can ask often while the program runs.
bool RecordDisabled(const std::string& path, int i) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(NdbRecordOffset(i) + 4));
  char fields[6] = {1, 1, 1, 1, 1, 1};
  in.read(fields, sizeof fields);
  return in && std::string(fields, 6) == std::string(6, '\0');
}

bool FirstRecordDisabled(const std::string& path) { return RecordDisabled(path, 0); }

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
  // The other signals another process may send that end the program.
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN, SIGRTMAX})
    cases.push_back({sig, Point::kEntryPrompt});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalE2E, testing::ValuesIn(AllCases()), SignalCaseName);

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

// The process id the harness's script wrote for the program in `scratch`.
pid_t ProgramPid(const Scratch& scratch) {
  std::ifstream in(scratch.control_dir() + "/pid");
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

// Process `pid`'s state letter in /proc (R, S, T, Z, ...): '\0' when the
// process is gone, '?' when its stat line cannot be read.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return '\0';
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// Whether process `pid` is stopped (state T in /proc).
bool IsStopped(pid_t pid) { return ProcessState(pid) == 'T'; }

struct InterruptCase {
  int sig;
  bool auto_confirm;
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
  *os << strsignal(c.sig) << (c.auto_confirm ? " under /E" : " in an interactive run");
}

class InterruptedRunE2E : public testing::TestWithParam<InterruptCase> {};

// The signal comes while the second of three files is being edited: the
// screen shows the first file's line, the second file's name and nothing
// after it. The program stops itself at that point (a preloaded shim, right
// after its second write: the first file's records take one, the second
// file's many), so the signal cannot come early or late.
TEST_P(InterruptedRunE2E, ShowsEveryFileItFinishedAndTheOneItWasIn) {
  ZW_REQUIRE_TMUX();
  const InterruptCase& c = GetParam();
  Scratch scratch;
  const std::string a = NdbBgl(2), b = NdbBgl(kLongRunRecords), cc = NdbBgl(2);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteFile("B.BGL", b);
  scratch.WriteFile("C.BGL", cc);
  scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
  TmuxOptions options;
  options.end_marker = true;
  options.prefix = {"env", std::string("LD_PRELOAD=") + STOP_AFTER_SECOND_WRITE,
                    "ASAN_OPTIONS=verify_asan_link_order=0"};
  TmuxSession tmux(scratch, c.auto_confirm ? std::vector<std::string>{"/E"} : std::vector<std::string>{},
                   options);
  ASSERT_TRUE(tmux.started());
  if (!c.auto_confirm) {
    ASSERT_TRUE(tmux.WaitForText(kStartPrompt)) << tmux.Capture(false, true);
    tmux.SendKeys({"c"});
    ASSERT_TRUE(tmux.WaitForText(kEntryPrompt)) << tmux.Capture(false, true);
    tmux.SendKeys({"c"});
  }
  ASSERT_TRUE(tmux.Signal(0));
  const pid_t pid = ProgramPid(scratch);
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  while (!IsStopped(pid)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never stopped inside the second file";
    std::this_thread::sleep_for(milliseconds(1));
  }
  const std::string path = scratch.Path("B.BGL");
  ASSERT_TRUE(FirstRecordDisabled(path) && !RecordDisabled(path, kLongRunRecords - 1));
  ASSERT_EQ(kill(pid, c.sig), 0);
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, 128 + c.sig));

  const std::vector<std::string> lines = tmux.AllLines();
  const auto a_line = std::find(lines.begin(), lines.end(), "A.BGL        -  2 objects deleted");
  ASSERT_NE(a_line, lines.end()) << tmux.Capture(false, true);
  ASSERT_NE(a_line + 1, lines.end());
  // The name, without a count (the shell may put its note of the signal
  // after it).
  EXPECT_EQ(a_line[1].rfind("B.BGL        -", 0), 0u) << tmux.Capture(false, true);
  EXPECT_EQ(a_line[1].find("object"), std::string::npos) << a_line[1];
  EXPECT_FALSE(tmux.WaitForText("C.BGL", 1, milliseconds(0)));
  EXPECT_EQ(scratch.ReadFile("C.BGL"), cc);
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("B.BGL"), b, kLongRunRecords, &disabled));
  EXPECT_GT(disabled, 0);
  EXPECT_LT(disabled, kLongRunRecords);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRunE2E,
                         testing::Values(InterruptCase{SIGTERM, true}, InterruptCase{SIGINT, false},
                                         InterruptCase{SIGUSR1, true}),
                         [](const testing::TestParamInfo<InterruptCase>& info) {
                           return SignalName(info.param.sig) +
                                  (info.param.auto_confirm ? "UnderE" : "Interactive");
                         });

// An interactive shell with job control (bash -i) in a tmux pane of its own,
// 80x25, started in the scratch folder; the shell reports a job's change of
// state at once (set -b).
class ShellSession {
 public:
  explicit ShellSession(const Scratch& scratch)
      : scratch_(scratch), socket_(scratch.control_dir() + "/shell.sock") {
    started_ = Tmux({"new-session", "-d", "-x", "80", "-y", "25", "-c", scratch.dir(),
                     "env PS1='$ ' bash --norc --noprofile -i"})
                   .exit_code == 0;
    if (started_) Type("set -b");
  }
  ~ShellSession() { Tmux({"kill-server"}); }
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  bool started() const { return started_; }
  // A command line, and Enter.
  void Type(const std::string& line) {
    Tmux({"send-keys", "-l", line});
    Tmux({"send-keys", "Enter"});
  }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  std::string Text() { return Tmux({"capture-pane", "-p", "-S", "-"}).out; }
  Screen CaptureScreen() { return ParseScreen(Tmux({"capture-pane", "-p", "-e", "-S", "-"}).out); }
  // Waits until `text` occurs `occurrences` times in history and pane.
  bool Shows(const std::string& text, int occurrences = 1) {
    return WaitUntilShown([&] { return Text(); }, text, occurrences, kScreenTimeout);
  }
  // Waits until the pane's terminal is in the program's raw mode: no line
  // editing and no flow control (the shell's own editing mode keeps IXON).
  bool WaitForRawMode() {
    const std::string tty = RightTrim(Tmux({"display-message", "-p", "#{pane_tty}"}).out);
    const std::string path = tty.substr(0, tty.find('\n'));
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    bool raw = false;
    while (!raw && std::chrono::steady_clock::now() < deadline) {
      struct termios mode;
      raw = tcgetattr(fd, &mode) == 0 && !(mode.c_lflag & ICANON) && !(mode.c_iflag & IXON);
      if (!raw) std::this_thread::sleep_for(milliseconds(10));
    }
    close(fd);
    return raw;
  }
  // The terminal's mode (stty -g) as the shell runs a command now.
  std::string Mode() {
    const std::string file = scratch_.control_dir() + "/mode" + std::to_string(++modes_);
    Type("stty -g > '" + file + "'; echo mode-taken-" + std::to_string(modes_));
    if (!Shows("\nmode-taken-" + std::to_string(modes_))) return "(none)";
    std::ifstream in(file);
    std::string mode;
    std::getline(in, mode);
    return mode;
  }

 private:
  ProcessResult Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-u", "-S", socket_, "-f", "/dev/null"});
    return RunProcess(args, scratch_.control_dir(), std::nullopt, milliseconds(5000));
  }

  const Scratch& scratch_;
  std::string socket_;
  bool started_ = false;
  int modes_ = 0;
};

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// `zonewipe /E > out.txt &`: a background job needs no key, runs to its end
// and leaves the terminal's mode alone.
TEST(BackgroundJobE2E, UnderAutoConfirmRunsToItsEnd) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("A.BGL", NdbBgl(2));
  scratch.WriteZoneList("AREA.ZNL", {"A N47 E008 10 NDB"});
  ShellSession shell(scratch);
  ASSERT_TRUE(shell.started());
  const std::string before = shell.Mode();
  const std::string out = scratch.control_dir() + "/out.txt";
  shell.Type(Quoted(ZonewipeBinary()) + " /E > " + Quoted(out) + " 2>&1 & wait $!; echo \"status:$?\"");
  EXPECT_TRUE(shell.Shows("status:0")) << shell.Text();
  EXPECT_EQ(shell.Mode(), before);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("A.BGL        -  2 objects deleted"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Thanks for using ZONEWIPE"), std::string::npos) << text.str();
}

// Whether process `pid` has ended (gone, or a zombie not yet reaped).
bool Ended(pid_t pid) {
  const char state = ProcessState(pid);
  return state == '\0' || state == 'Z';
}

bool WaitUntilEnded(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// `zonewipe &`, interactive: it stops at its first key read without having
// touched the terminal's mode. Brought to the foreground it reads single
// keys. SIGTERM ends it as soon as it continues: sent with SIGCONT after it
// to the stopped job, or by the shell's `kill %1` (which continues the job
// as well).
TEST(BackgroundJobE2E, InteractiveStopsAtItsFirstKey) {
  ZW_REQUIRE_TMUX();
  enum class Then { kForeground, kTermAndContinue, kShellKill };
  for (const Then then : {Then::kForeground, Then::kTermAndContinue, Then::kShellKill}) {
    SCOPED_TRACE(then == Then::kForeground ? "fg" : then == Then::kShellKill ? "kill %1" : "SIGTERM");
    Scratch scratch;
    scratch.WriteFile("A.BGL", NdbBgl(2));
    scratch.WriteZoneList("AREA.ZNL", {"A N47 E008 10 NDB"});
    ShellSession shell(scratch);
    ASSERT_TRUE(shell.started());
    const std::string before = shell.Mode();
    shell.Type(Quoted(ZonewipeBinary()) + " & echo \"pid:$!.\"");
    ASSERT_TRUE(shell.Shows(kStartPrompt)) << shell.Text();
    ASSERT_TRUE(shell.Shows("Stopped")) << shell.Text();
    EXPECT_EQ(shell.Text().find("tty output"), std::string::npos) << shell.Text();
    const std::string text = shell.Text();
    const size_t at = text.find("\npid:");
    ASSERT_NE(at, std::string::npos) << text;
    const pid_t pid = static_cast<pid_t>(std::atol(text.c_str() + at + 5));
    EXPECT_EQ(shell.Mode(), before);
    switch (then) {
      case Then::kForeground:
        shell.Type("fg; echo \"status:$?\"");
        ASSERT_TRUE(shell.WaitForRawMode()) << shell.Text();
        // Single keys without Enter: raw mode is on.
        shell.Keys({"c"});
        ASSERT_TRUE(shell.Shows(kEntryPrompt)) << shell.Text();
        shell.Keys({"c"});
        EXPECT_TRUE(shell.Shows("status:0")) << shell.Text();
        EXPECT_EQ(scratch.ReadFile("A.BGL").substr(NdbRecordOffset(0) + 4, 6),
                  std::string(6, '\0'));
        break;
      case Then::kTermAndContinue:
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_EQ(kill(pid, SIGCONT), 0);
        EXPECT_TRUE(WaitUntilEnded(pid)) << shell.Text();
        shell.Type("wait %1; echo \"status:$?\"");
        EXPECT_TRUE(shell.Shows("status:143")) << shell.Text();
        break;
      case Then::kShellKill:
        shell.Type("kill %1");
        EXPECT_TRUE(WaitUntilEnded(pid)) << shell.Text();
        break;
    }
    if (then != Then::kForeground) {
      EXPECT_EQ(scratch.ReadFile("A.BGL"), NdbBgl(2));
    }
    EXPECT_EQ(shell.Mode(), before);
  }
}

// Ctrl-Z at a prompt under an interactive shell: while the program is
// stopped the shell has its own terminal mode and colours back; after "fg"
// the program reads single keys without echo again, in its own colours.
TEST(StopE2E, CtrlZGivesTheShellItsTerminalAndFgTakesItAgain) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("A.BGL", EmptyBgl());
  ShellSession shell(scratch);
  ASSERT_TRUE(shell.started());
  const std::string before = shell.Mode();
  shell.Type(Quoted(ZonewipeBinary()));
  ASSERT_TRUE(shell.Shows(kStartPrompt));
  shell.Keys({"C-z"});
  ASSERT_TRUE(shell.Shows("Stopped"));
  EXPECT_TRUE(shell.CaptureScreen().HasTextIn("Stopped", kDefaultColor, kDefaultColor))
      << "the stopped program left its colours on";
  EXPECT_EQ(shell.Mode(), before) << "the stopped program left raw mode on";
  shell.Type("fg");
  ASSERT_TRUE(shell.WaitForRawMode());
  shell.Keys({"x"});  // one key, no Enter: raw mode is back
  ASSERT_TRUE(shell.Shows("Program aborted..."));
  // Printed in the colour set before the stop, which the program set again.
  EXPECT_TRUE(shell.CaptureScreen().HasTextIn("Program aborted...", kLightGrey, kBlack));
}

}  // namespace
}  // namespace zw::e2e
