/*
 * Runs the built program in a tmux pane of 80 by 25 and lets a test type keys, read the screen and
 * check how the run ended. The constructor writes a tmux configuration and a shell script, and the
 * script wraps the program. Script and test talk through small files in the control folder:
 * process id, standard error, terminal mode before and after, and the exit status, which is
 * written last. The screen itself is read by polling capture-pane until a text shows up or a
 * deadline passes. The mode after the run can be relied on only once the exit file is there.
 */
#include "tmux_session.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "output_text.h"

namespace zw::e2e {

namespace {

// Inside single quotes the shell takes no escapes, so a quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

bool TmuxAvailable() {
  static const bool available = [] {
    Scratch scratch;
    return RunProcess({"tmux", "-V"}, scratch.dir(), std::nullopt).exit_code == 0;
  }();
  return available;
}

TmuxSession::TmuxSession(const Scratch& scratch, const std::vector<std::string>& args,
                         const TmuxOptions& options)
    : scratch_(scratch) {
  const std::string& ctl = scratch.control_dir();
  socket_ = ctl + "/tmux.sock";
  config_ = ctl + "/tmux.conf";
  // set-clipboard on: a clipboard sequence that reaches the pane creates a
  // paste buffer, so a test can see it.
  std::ofstream(config_) << "set -g status off\n"
                            "set -g history-limit 10000\n"
                            "set -g remain-on-exit off\n"
                            "set -g monitor-bell on\n"
                            "set -g bell-action any\n"
                            "set -g set-clipboard on\n";
  // Caught (not ignored) SIGINT and SIGQUIT keep the script alive through a
  // Ctrl-C or Ctrl-\ and leave the program's at their defaults; no core
  // files.
  std::string script = "trap ':' INT QUIT\nulimit -c 0 2>/dev/null\n";
  script += "stty -g > " + ShellQuote(ctl + "/stty.before") + " 2>&1\n";
  // The inner shell writes its process id and becomes the program, with
  // standard error in a file (the outer shell's notes on how the program
  // ended stay out of it).
  script += "/bin/sh -c 'echo $$ > \"$0\"; e=$1; shift; exec \"$@\" 2> \"$e\"' " +
            ShellQuote(ctl + "/pid") + " " + ShellQuote(ctl + "/stderr");
  // The pid file names whatever exec starts, so with a prefix Signal() reaches the prefix command,
  // not necessarily the program behind it.
  for (const std::string& p : options.prefix) script += " " + ShellQuote(p);
  script += " " + ShellQuote(ZonewipeBinary());
  for (const std::string& a : args) script += " " + ShellQuote(a);
  // The filter goes in unquoted because it is shell text, possibly with its own arguments. A
  // pipeline's status is that of its last command, so the status saved below is then the filter's.
  if (!options.stdout_filter.empty()) script += " | " + options.stdout_filter;
  script += "\nstatus=$?\n";
  // Under wine the console process puts the terminal's mode back a moment
  // after the program has ended: the mode is read once it is back, or after
  // two seconds. Nothing else restores a mode the program left behind.
  script += "i=0; while [ $i -lt 20 ] && [ \"$(stty -g 2>&1)\" != \"$(cat " +
            ShellQuote(ctl + "/stty.before") + ")\" ]; do sleep 0.1; i=$((i+1)); done\n";
  script += "stty -g > " + ShellQuote(ctl + "/stty.after") + " 2>&1\n";
  if (options.end_marker) script += "printf '\\n%s\\n' " + ShellQuote(kEndMarker) + "\n";
  // The rename makes the exit file appear in one step with its content. Written in place, it could
  // be read while still empty, and WaitForExit() would turn that into status 0. Coming after
  // stty.after and the end marker, it also tells that both have been written.
  script += "echo \"$status\" > " + ShellQuote(ctl + "/exit.tmp") + " && mv " +
            ShellQuote(ctl + "/exit.tmp") + " " + ShellQuote(ctl + "/exit") + "\n";
  // Keep the pane (and its last screen) until the session is killed.
  script += "exec sleep 300\n";
  // The temporary stream closes at the end of the statement, so the script is complete before tmux
  // starts it.
  std::ofstream(ctl + "/run.sh") << script;

  const ProcessResult r = Tmux({"new-session", "-d", "-s", "zw", "-x", "80", "-y", "25", "-c",
                                scratch.dir(), "/bin/sh", ctl + "/run.sh"});
  started_ = r.exit_code == 0;
  if (!started_) ADD_FAILURE() << "tmux new-session failed: " << r.err;
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

ProcessResult TmuxSession::Tmux(const std::vector<std::string>& args) {
  // The session's own socket and configuration keep this server apart from one the user may be
  // running, so kill-server ends this one alone.
  std::vector<std::string> argv = {"tmux", "-u", "-f", config_, "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, scratch_.control_dir(), std::nullopt, milliseconds(5000));
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "zw"};
  args.insert(args.end(), keys.begin(), keys.end());
  const ProcessResult r = Tmux(args);
  if (r.exit_code != 0) ADD_FAILURE() << "tmux send-keys failed: " << r.err;
}

// With -l tmux types the text as it stands: "Enter" is five letters here but one key press in
// SendKeys().
void TmuxSession::SendLiteral(const std::string& text) {
  const ProcessResult r = Tmux({"send-keys", "-t", "zw", "-l", text});
  if (r.exit_code != 0) ADD_FAILURE() << "tmux send-keys -l failed: " << r.err;
}

std::string TmuxSession::Capture(bool colours, bool history) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "zw"};
  if (colours) args.push_back("-e");
  if (history) {
    // "-S -" starts at the oldest line of the history instead of the top of the visible pane.
    args.push_back("-S");
    args.push_back("-");
  }
  return Tmux(args).out;
}

Screen TmuxSession::CaptureScreen(bool history) { return ParseScreen(Capture(true, history)); }

std::vector<std::string> TmuxSession::AllLines() {
  std::vector<std::string> lines = SplitLines(Capture(false, true));
  for (std::string& line : lines) line = RightTrim(line);
  return lines;
}

// Captures before looking at the clock, so even a zero timeout gets one look. Matches do not
// overlap: "aa" is found twice in "aaaa". More occurrences than asked for also count as success.
bool WaitUntilShown(const std::function<std::string()>& capture, std::string_view text,
                    int occurrences, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string screen = capture();
    int found = 0;
    for (size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + text.size()))
      ++found;
    if (found >= occurrences) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

bool TmuxSession::WaitForText(std::string_view text, int occurrences, milliseconds timeout) {
  return WaitUntilShown([&] { return Capture(false, true); }, text, occurrences, timeout);
}

std::optional<int> TmuxSession::WaitForExit(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::optional<std::string> status = ReadWholeFile(scratch_.control_dir() + "/exit"))
      return std::atoi(status->c_str());
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

bool TmuxSession::BellRung() {
  const std::string flag =
      Tmux({"display-message", "-p", "-t", "zw", "#{window_bell_flag}"}).out;
  return flag.rfind('1', 0) == 0;
}

bool TmuxSession::WaitForBell(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (BellRung()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

std::string TmuxSession::SttyBefore() const {
  return ReadWholeFile(scratch_.control_dir() + "/stty.before").value_or("(none)");
}

std::string TmuxSession::SttyAfter() const {
  return ReadWholeFile(scratch_.control_dir() + "/stty.after").value_or("(none)");
}

std::string TmuxSession::Stderr() const {
  return ReadWholeFile(scratch_.control_dir() + "/stderr").value_or("");
}

bool TmuxSession::Signal(int sig) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  for (;;) {
    const std::optional<std::string> pid = ReadWholeFile(scratch_.control_dir() + "/pid");
    // The shell creates the file before it writes the number, so the closing newline is the sign
    // that it is whole. An empty file would give 0, and kill(0, sig) signals the caller's own
    // process group.
    if (pid && !pid->empty() && pid->back() == '\n')
      return kill(static_cast<pid_t>(std::atol(pid->c_str())), sig) == 0;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

std::string TmuxSession::Query(const std::string& format) {
  return RightTrim(Tmux({"display-message", "-p", "-t", "zw", format}).out);
}

std::string TmuxSession::ListBuffers() { return Tmux({"list-buffers"}).out; }

testing::AssertionResult EndedAndModeRestored(TmuxSession& tmux, int status) {
  const std::optional<int> ended = tmux.WaitForExit();
  if (!ended)
    return testing::AssertionFailure() << "the program did not end:\n" << tmux.Capture(false, true);
  if (*ended != status)
    return testing::AssertionFailure() << "exit status " << *ended << ", expected " << status;
  const std::string before = tmux.SttyBefore(), after = tmux.SttyAfter();
  // If neither mode was recorded, both texts would be "(none)" and compare equal, so this must
  // come before the comparison.
  if (before == "(none)" || before.empty())
    return testing::AssertionFailure() << "no terminal mode recorded before the run";
  if (after != before)
    return testing::AssertionFailure() << "terminal mode not restored: before " << before
                                       << "after " << after;
  return testing::AssertionSuccess();
}

testing::AssertionResult EndedAndTerminalRestored(TmuxSession& tmux, int status) {
  testing::AssertionResult ended = EndedAndModeRestored(tmux, status);
  if (!ended) return ended;
  // The marker has been printed once the exit file exists, but tmux may not have drawn it yet.
  if (!tmux.WaitForText(kEndMarker))
    return testing::AssertionFailure() << "no end marker (needs TmuxOptions::end_marker):\n"
                                       << tmux.Capture(false, true);
  const Screen screen = tmux.CaptureScreen(true);
  const std::optional<std::pair<size_t, size_t>> at = screen.Find(kEndMarker);
  if (!at) return testing::AssertionFailure() << "end marker not found";
  const auto& cells = screen.rows[at->first];
  // The marker is printed without setting colours, so its cells show whatever attributes the
  // program left on. Each byte of the marker is taken as one cell.
  for (size_t c = at->second; c < at->second + std::strlen(kEndMarker); ++c) {
    if (cells[c].fg != kDefaultColor || cells[c].bg != kDefaultColor || cells[c].bold)
      return testing::AssertionFailure()
             << "attributes not reset: after the run the terminal writes in colour "
             << cells[c].fg << " on " << cells[c].bg << (cells[c].bold ? " bold" : "");
  }
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
