#include "platform/posix_terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace zw {

namespace {

// Saved state, read by the signal handlers (hence plain globals).
struct termios g_saved_mode;
struct termios g_raw_mode;
volatile sig_atomic_t g_mode_saved = 0;
volatile sig_atomic_t g_output_is_terminal = 0;

void WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to report it
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe: only tcsetattr and write.
void RestoreRaw() {
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_mode);
  if (g_output_is_terminal) WriteAll(STDOUT_FILENO, "\x1b[0m", 4);
}

void OnSignal(int sig) {
  RestoreRaw();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Ctrl-Z: give the shell its terminal mode back while the program is
// stopped, and take raw mode again when it continues.
void OnStop(int sig) {
  const int saved_errno = errno;
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_mode);
  signal(sig, SIG_DFL);
  // The signal is blocked while its handler runs: unblock it so the
  // default action (stop) happens now, not after the handler returns.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until SIGCONT
  signal(sig, OnStop);
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_raw_mode);
  errno = saved_errno;
}

void SleepMs(int ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

void SetUpTerminal() {
  g_output_is_terminal = isatty(STDOUT_FILENO) ? 1 : 0;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // Every signal that ends the program by default and can come from the
  // user or the terminal: Ctrl-C, Ctrl-\, kill, a hang-up, and a reader of
  // standard output that went away (zonewipe | head).
  // A signal the program was started with ignored stays ignored (nohup, a
  // background job).
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved_mode) == 0) {
    g_mode_saved = 1;
    struct termios raw = g_saved_mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw_mode = raw;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    struct sigaction old {};
    if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      struct sigaction stop {};
      stop.sa_handler = OnStop;
      sigemptyset(&stop.sa_mask);
      sigaction(SIGTSTP, &stop, nullptr);
    }
  }
  std::atexit(RestoreTerminal);
}

void RestoreTerminal() {
  RestoreRaw();
  g_mode_saved = 0;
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

void PosixConsoleOutput::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= (1 << 16)) Flush();
}

void PosixConsoleOutput::Flush() {
  WriteAll(STDOUT_FILENO, buffer_.data(), buffer_.size());
  buffer_.clear();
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
  // Without a terminal each byte is a scripted answer: keep them all.
  if (!is_terminal_) return;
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
  if (!is_terminal_ || ended_) {
    SleepMs(milliseconds);
    return;
  }
  // A key press ends the pause early; the key stays waiting.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return;
    if (r < 0 && errno != EINTR) return;
  }
}

}  // namespace zw
