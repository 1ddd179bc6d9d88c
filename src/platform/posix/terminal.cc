#include "platform/posix/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/pause_loop.h"
#include "platform/posix/output_buffer.h"
#include "platform/posix/temporary_names.h"

namespace zw {

namespace {

// State read by the signal handlers (hence plain globals).
struct termios g_saved_mode;  // the mode to give back
struct termios g_raw_mode;
volatile sig_atomic_t g_input_is_terminal = 0;  // and raw mode is wanted
volatile sig_atomic_t g_output_is_terminal = 0;
volatile sig_atomic_t g_raw_applied = 0;  // raw mode is set; g_saved_mode is to be given back
volatile sig_atomic_t g_attributes_reset = 0;  // a stop reset them; set them again on continuing

constexpr std::string_view kResetAttributes = "\x1b[0m";

// Signals that another process can send and whose default action ends the
// program. The faults of the program itself (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left out, so that they keep their
// default for sanitizers and core dumps.
std::vector<int> EndSignals() {
  std::vector<int> sigs = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                           SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU};
#ifdef SIGIO
  sigs.push_back(SIGIO);
#endif
#ifdef SIGSTKFLT
  sigs.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  sigs.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
#endif
  return sigs;
}

// The stops the program takes part in: Ctrl-Z, and a key read by a
// background job. SIGTTOU keeps its default: the program only changes the
// terminal's mode in the foreground.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN};

// Blocked while any of the handlers runs, so that they never run inside
// one another.
sigset_t g_handled;

// Whether the process is in the foreground of the terminal `fd`. A terminal
// that is not the process's controlling terminal has no job control.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  if (group < 0) return errno == ENOTTY;
  return group == getpgrp();
}

// Whether standard output may be written now: not when a write of it is
// blocked, and not to a terminal that would stop a background job for it.
bool MayWriteOutput() {
  if (output_buffer::Stalled()) return false;
  if (!g_output_is_terminal || InForeground(STDOUT_FILENO)) return true;
  struct termios mode;
  return tcgetattr(STDOUT_FILENO, &mode) == 0 && !(mode.c_lflag & TOSTOP);
}

// Async-signal-safe, as are the two below: takes raw mode, keeping the
// terminal's mode of now to give back. Only in the foreground.
void TakeRawMode() {
  if (!g_input_is_terminal || !InForeground(STDIN_FILENO)) return;
  if (g_raw_applied) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_raw_mode);
    return;
  }
  if (tcgetattr(STDIN_FILENO, &g_saved_mode) != 0) return;
  struct termios raw = g_saved_mode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_raw_mode = raw;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) g_raw_applied = 1;
}

// Gives the saved mode back, in the foreground only.
void GiveBackMode() {
  if (!g_raw_applied || !InForeground(STDIN_FILENO)) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_mode);
  g_raw_applied = 0;
}

// Writes out the buffered report and resets the attributes; false when
// standard output may not be written now.
bool WriteOutAndReset() {
  if (!MayWriteOutput()) return false;
  output_buffer::WriteOut();
  if (g_output_is_terminal) output_buffer::WriteNow(kResetAttributes);
  return true;
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_mask = g_handled;
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// A signal that ends the program: the terminal as it was found, the report
// written out and no temporary file left, then the end by the same signal.
void OnEnd(int sig) {
  if (output_buffer::InUse()) {
    const int saved_errno = errno;
    output_buffer::HoldBack(sig);
    errno = saved_errno;
    return;
  }
  temporary_names::UnlinkAll();
  GiveBackMode();
  WriteOutAndReset();
  signal(sig, SIG_DFL);
  raise(sig);  // blocked until the handler returns, then the default ends the program
}

// Ctrl-Z, or a key read in the background: give the shell its terminal back
// while the program is stopped.
void OnStop(int sig) {
  const int saved_errno = errno;
  if (output_buffer::InUse()) {
    output_buffer::HoldBack(sig);
    errno = saved_errno;
    return;
  }
  if (WriteOutAndReset()) g_attributes_reset = g_output_is_terminal;
  GiveBackMode();
  signal(sig, SIG_DFL);
  // The signal is blocked while its handler runs: unblock it so the
  // default action (stop) happens now, not after the handler returns. An end
  // signal that comes meanwhile acts once the program has continued.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until SIGCONT
  Install(sig, OnStop, 0);
  errno = saved_errno;
}

// Continued, after a stop or in the foreground now: take raw mode (again)
// and set the attributes a stop reset.
void OnContinue(int) {
  const int saved_errno = errno;
  TakeRawMode();
  if (g_attributes_reset && MayWriteOutput()) {
    g_attributes_reset = 0;
    output_buffer::WriteAttributes();
  }
  errno = saved_errno;
}

void SleepMs(int ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool IgnoredAtStart(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

}  // namespace

namespace {

// The handlers of both set-ups, for the terminal flags as they are set.
void InstallHandlers() {
  const std::vector<int> end_signals = EndSignals();
  sigemptyset(&g_handled);
  for (int sig : end_signals) sigaddset(&g_handled, sig);
  for (int sig : kStopSignals) sigaddset(&g_handled, sig);
  sigaddset(&g_handled, SIGCONT);

  // A signal the program was started with ignored stays ignored (nohup, a
  // background job of a shell without job control). No SA_RESTART: a write
  // blocked on a reader that does not read returns, so the signal acts.
  for (int sig : end_signals)
    if (!IgnoredAtStart(sig)) Install(sig, OnEnd, 0);
  // A write past the file size limit fails with EFBIG instead of ending the
  // program, so the failure path names the file.
  signal(SIGXFSZ, SIG_IGN);
  if (g_input_is_terminal || g_output_is_terminal) {
    for (int sig : kStopSignals)
      if (!IgnoredAtStart(sig)) Install(sig, OnStop, 0);
    Install(SIGCONT, OnContinue, SA_RESTART);
  }
  std::atexit(RestoreTerminal);
}

}  // namespace

void SetUpTerminal() {
  g_input_is_terminal = isatty(STDIN_FILENO) ? 1 : 0;
  g_output_is_terminal = isatty(STDOUT_FILENO) ? 1 : 0;
  InstallHandlers();
  // With SIGCONT held back, so that its handler cannot take the mode half
  // way through.
  sigset_t old;
  sigprocmask(SIG_BLOCK, &g_handled, &old);
  TakeRawMode();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void SetUpReportOutput(bool escapes) {
  g_input_is_terminal = 0;  // no keys are read: the mode is never touched
  g_output_is_terminal = escapes && isatty(STDOUT_FILENO) ? 1 : 0;
  InstallHandlers();
}

void RestoreTerminal() {
  output_buffer::Flush();
  g_input_is_terminal = 0;  // raw mode is not taken again
  GiveBackMode();
  if (g_output_is_terminal) output_buffer::WriteNow(kResetAttributes);
  g_output_is_terminal = 0;
}

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

PosixConsoleOutput::PosixConsoleOutput() : is_terminal_(isatty(STDOUT_FILENO)) {}

bool ColourWanted() {
  const char* no_color = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) && (no_color == nullptr || no_color[0] == '\0');
}

void PosixConsoleOutput::Write(std::string_view bytes) { output_buffer::Append(bytes); }

void PosixConsoleOutput::Flush() { output_buffer::Flush(); }

void PosixConsoleOutput::NoteAttributes(std::string_view sgr) {
  if (is_terminal_) output_buffer::NoteAttributes(sgr);
}

PosixKeyboard::PosixKeyboard(ConsoleOutput& output)
    : output_(output), is_terminal_(isatty(STDIN_FILENO)) {}

int PosixKeyboard::ReadByte(int timeout_ms) {
  if (ended_) return -1;
  if (timeout_ms >= 0) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return -1;
  }
  unsigned char c;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;  // end of input, or an error: no more keys
    return -1;
  }
}

void PosixKeyboard::DiscardWaiting() {
  // Without a terminal each byte is a scripted answer: keep them all. The
  // keys waiting at the terminal of a background job are the foreground's.
  if (!is_terminal_ || !InForeground(STDIN_FILENO)) return;
  int c;
  while ((c = ReadByte(0)) >= 0) {
    // Take a whole escape sequence, so no half of it answers a prompt.
    if (c == 0x1b) DecodeKey(c, [this](int t) { return ReadByte(t); });
  }
}

std::optional<std::string> PosixKeyboard::WaitKey() {
  output_.Flush();
  const int c = ReadByte(-1);
  if (c < 0) return std::nullopt;
  if (!is_terminal_) return std::string(1, static_cast<char>(c));
  return DecodeKey(c, [this](int t) { return ReadByte(t); });
}

void PosixKeyboard::Sleep(int milliseconds) {
  output_.Flush();
  SleepMs(milliseconds);
}

void PosixKeyboard::Pause(int milliseconds) {
  output_.Flush();
  if (!is_terminal_ || ended_ || !InForeground(STDIN_FILENO)) {
    SleepMs(milliseconds);
    return;
  }
  // A key press ends the pause early; the key stays waiting.
  PauseLoop(milliseconds, [](long long left) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    return r > 0 || (r < 0 && errno != EINTR) ? PauseWait::kEnd : PauseWait::kGoOn;
  });
}

}  // namespace zw
