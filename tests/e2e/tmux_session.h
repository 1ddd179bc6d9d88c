// The program in a tmux pane of its own (a real terminal): keys typed with
// send-keys, the screen read back with capture-pane.
#ifndef ZONEWIPE_TESTS_E2E_TMUX_SESSION_H_
#define ZONEWIPE_TESTS_E2E_TMUX_SESSION_H_

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_process.h"
#include "scratch.h"
#include "screen.h"

namespace zw::e2e {

inline constexpr milliseconds kScreenTimeout{10000};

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

#endif  // ZONEWIPE_TESTS_E2E_TMUX_SESSION_H_
