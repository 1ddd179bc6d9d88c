// End-to-end harness: runs the built zonewipe binary in a scratch folder,
// either in a pipe (standard input from a string, output captured) or in a
// tmux pane of its own (a real terminal: keys typed with send-keys, the
// screen read back with capture-pane, characters and colours).
#ifndef ZONEWIPE_TESTS_E2E_HARNESS_H_
#define ZONEWIPE_TESTS_E2E_HARNESS_H_

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::e2e {

using std::chrono::milliseconds;

inline constexpr milliseconds kProcessTimeout{20000};
inline constexpr milliseconds kScreenTimeout{10000};

// The binary under test: this build's, or the command named by
// $ZW_E2E_ZONEWIPE (the Windows build under wine).
const char* ZonewipeBinary();

// Palette numbers as the program uses them (0 black .. 15 white).
enum Palette {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
  kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
  kWhite = 15,
};
// A cell colour that was never set (the terminal's default).
inline constexpr int kDefaultColor = -1;

// The bytes of the file at `path`; nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A 128-byte file of zeros: a valid scenery file with no sections.
std::string EmptyBgl();

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. dir() is the folder the program runs in; the harness keeps
// its own files (tmux socket, scripts, status) beside it, never in it.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& control_dir() const { return control_; }
  // `relative` joined to dir().
  std::string Path(std::string_view relative) const;

  // Writes a file (parent folders are created), bytes as given.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  void WriteFile(std::string_view relative, const std::vector<unsigned char>& bytes) const;
  // A zone list: every line ends with CR LF.
  void WriteZoneList(std::string_view relative, const std::vector<std::string>& lines) const;
  void MakeDir(std::string_view relative) const;
  void Chmod(std::string_view relative, unsigned mode) const;
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string root_;
  std::string dir_;
  std::string control_;
};

struct ProcessResult {
  std::string out;
  std::string err;
  int exit_code = -1;    // -1 when the process did not exit normally
  int term_signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
};

// Runs argv[0] (looked up in PATH) in `cwd`, standard input from `input`
// (nullopt: /dev/null), standard output and error captured. Killed after
// `timeout`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::optional<std::string>& input,
                         milliseconds timeout = kProcessTimeout);

// zonewipe with `args` in scratch.dir(). `prefix` goes in front of the
// binary (for example a command that changes the user).
ProcessResult RunZonewipe(const Scratch& scratch, const std::vector<std::string>& args,
                          const std::optional<std::string>& input = std::nullopt,
                          const std::vector<std::string>& prefix = {});

// zonewipe /E in scratch.dir() (standard input /dev/null), stopped by a
// preloaded shim right after its first positioned read (the first scenery
// file open, its first bytes read, nothing written yet): `while_stopped`
// runs while it is stopped, then it goes on to its end. `stopped` is false
// when it never stopped.
struct StoppedRunResult {
  bool stopped = false;
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out, err;
};
StoppedRunResult RunZonewipeStoppedAtFirstRead(const Scratch& scratch,
                                               const std::function<void()>& while_stopped);
// The same for any program: `argv` (argv[0] the binary) started in the
// scratch folder; `pid` is the stopped process, for while_stopped to signal.
// `also_preload` names a further library to preload.
StoppedRunResult RunStoppedAtFirstRead(const Scratch& scratch, const std::vector<std::string>& argv,
                                       const std::function<void(pid_t pid)>& while_stopped,
                                       const std::string& also_preload = "");

// `command` (a shell command line) on a terminal of its own (script's), in
// `cwd`, with NO_COLOR unset (`no_color` null) or set to `no_color`.
ProcessResult RunOnTerminal(const std::string& command, const std::string& cwd,
                            const char* no_color);

// The NO_COLOR settings a colour test goes through, and whether a program
// on a terminal colours under each.
struct NoColorCase {
  const char* noColor;  // nullptr: unset
  bool coloured;
};
inline constexpr NoColorCase kNoColorCases[] = {{nullptr, true}, {"", true}, {"1", false}};

// Where the tests run as root (for whom file permissions deny nothing): the
// command that runs the program as the unprivileged user 65534 instead.
// Empty when not root; nullopt when root and setpriv is missing.
std::optional<std::vector<std::string>> UnprivilegedPrefix();

// Whether `bytes` (the program's output) is UTF-8 text that a terminal only
// shows: no escape byte, no C0 control but the line end and `bells` bells,
// no DEL, no C1 control (raw or as U+0080-U+009F).
testing::AssertionResult IsPlainText(std::string_view bytes, int bells = 0);

// A scenery file of the header and one NDB section of `count` NDB records,
// all at 47°N 8°E (latitude value 2611568, longitude value 372827), ended by
// two zero bytes. The bytes of a record that the editor does not interpret
// hold a pattern that differs from record to record.
std::string NdbBgl(int count);
inline constexpr size_t kNdbRecordSize = 42;
inline constexpr size_t NdbRecordOffset(int i) { return 128 + kNdbRecordSize * static_cast<size_t>(i); }

// NdbBgl(1) followed by a level-1 texture grid (at the end of that file)
// whose 4,000 directory rows all send the walk over one run of 3,000 cells
// in row 10: 12 million steps in a file of 58 KB, past the walk's bound.
std::string RevisitingTexBgl();

// `edited` is `original` (an NdbBgl file of `count` records) with its first
// `*disabled` records disabled and the others untouched: the same length,
// every byte outside the records' position fields unchanged, and each
// record's two position fields either both zero or both as they were; the
// disabled records come first (the walk goes forward). `disabled` may be
// null.
testing::AssertionResult NdbRecordsWholeOrUntouched(const std::string& edited,
                                                    const std::string& original, int count,
                                                    int* disabled = nullptr);

// The lines of a text ("\n"-separated; a last line end gives no extra line).
std::vector<std::string> SplitLines(std::string_view text);
std::string RightTrim(std::string_view text);

// One screen cell as capture-pane -e shows it. Colours are palette numbers
// (bright foregrounds 8..15, also when shown as bold + 30..37), or
// kDefaultColor.
struct Cell {
  std::string ch;  // one character, UTF-8
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
};

struct Screen {
  std::vector<std::vector<Cell>> rows;

  std::string RowText(size_t row) const;  // right-trimmed
  std::vector<std::string> Lines() const;  // all rows, right-trimmed
  // Row and column (in cells) of the first occurrence of `text` in a row at
  // or after `from_row`.
  std::optional<std::pair<size_t, size_t>> Find(std::string_view text, size_t from_row = 0) const;
  // Every cell of the first occurrence of `text` (at or after `from_row`)
  // has foreground `fg` and background `bg`.
  testing::AssertionResult HasTextIn(std::string_view text, int fg, int bg,
                                     size_t from_row = 0) const;
};

// Parses capture-pane -p -e output (SGR 0, 1, 22, 30-37, 39, 40-47, 49,
// 90-97, 100-107, 38;5;n and 48;5;n; other sequences are passed over).
Screen ParseScreen(std::string_view captured);

bool TmuxAvailable();

struct TmuxOptions {
  // Goes in front of the binary (for example UnprivilegedPrefix()).
  std::vector<std::string> prefix;
  // A shell command that the program's standard output is piped into (the
  // recorded exit status is then the command's).
  std::string stdout_filter;
  // After the program has ended, print kEndMarker on a line of its own, so
  // the attributes the program left behind can be read off its cells.
  bool end_marker = false;
};

inline constexpr char kEndMarker[] = "zw-end-of-run";

// Polls `capture` until `text` occurs `occurrences` times in what it gives;
// false once `timeout` has passed.
bool WaitUntilShown(const std::function<std::string()>& capture, std::string_view text,
                    int occurrences, milliseconds timeout);

// The program in a detached tmux session of its own (own server socket), in
// an 80x25 window without a status line, started in scratch.dir(). A small
// shell script around it records `stty -g` before and after, the program's
// process id, its standard error (in a file, not on the screen) and the exit
// status (128 + n when signal n ended it), then keeps the pane open so the
// last screen can still be read. The script survives a Ctrl-C typed into the
// pane; the program gets the signal.
class TmuxSession {
 public:
  TmuxSession(const Scratch& scratch, const std::vector<std::string>& args,
              const TmuxOptions& options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // tmux key names: "c", "C", "Enter", "Escape", "F1", "Up", ...
  void SendKeys(const std::vector<std::string>& keys);
  void SendLiteral(const std::string& text);

  // The pane as text; with `colours` SGR sequences are kept (-e); with
  // `history` the scrolled-off lines come first.
  std::string Capture(bool colours, bool history = false);
  Screen CaptureScreen(bool history = false);
  // All rows of the history and the pane, right-trimmed.
  std::vector<std::string> AllLines();

  // Waits until `text` occurs `occurrences` times in history and pane.
  bool WaitForText(std::string_view text, int occurrences = 1,
                   milliseconds timeout = kScreenTimeout);
  // The program's exit status, once it has ended.
  std::optional<int> WaitForExit(milliseconds timeout = kScreenTimeout);
  // Whether the pane has rung the bell since the session began.
  bool BellRung();
  // Polls BellRung for a while (the server notes a bell asynchronously).
  bool WaitForBell(milliseconds timeout = milliseconds(2000));

  // `stty -g` of the pane's terminal before the program started and after
  // it ended (valid after WaitForExit).
  std::string SttyBefore() const;
  std::string SttyAfter() const;

  // What the program wrote on standard error (valid after WaitForExit).
  std::string Stderr() const;
  // Sends signal `sig` to the program itself (not to the script around it).
  bool Signal(int sig);
  // A tmux format evaluated for the pane ("#{pane_title}").
  std::string Query(const std::string& format);
  // The session's paste buffers (`list-buffers`); empty when there is none.
  std::string ListBuffers();

 private:
  ProcessResult Tmux(const std::vector<std::string>& args);

  const Scratch& scratch_;
  std::string socket_;
  std::string config_;
  bool started_ = false;
};

// The program in `tmux` ended with `status`, and the terminal's mode (stty
// -g) is what it was before it started.
testing::AssertionResult EndedAndModeRestored(TmuxSession& tmux, int status = 0);

// As EndedAndModeRestored, and the end marker (the session needs
// end_marker) shows in the terminal's default colours: the program reset
// the attributes it had set.
testing::AssertionResult EndedAndTerminalRestored(TmuxSession& tmux, int status = 0);

// Skips a test that needs tmux where it is not installed.
#define ZW_REQUIRE_TMUX() \
  if (!::zw::e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed"

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_HARNESS_H_
