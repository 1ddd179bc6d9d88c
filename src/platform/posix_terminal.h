// The real console and keyboard: standard output and standard input.
//
// At a terminal, keys are read in raw mode (no echo, no wait for Enter;
// signals stay on, so Ctrl-C is SIGINT). The terminal's mode and attributes
// are restored on every way out: normal exit, the failure path, and
// SIGINT, SIGQUIT, SIGTERM, SIGHUP and SIGPIPE (after which the program still
// ends by that signal).
#ifndef ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_
#define ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_

#include <string>

#include "platform/console_output.h"
#include "platform/keyboard.h"

namespace zw {

class PosixConsoleOutput : public ConsoleOutput {
 public:
  // Escape sequences when standard output is a terminal.
  PosixConsoleOutput();
  // Escape sequences as asked.
  explicit PosixConsoleOutput(bool escapes) : is_terminal_(escapes) {}
  bool IsTerminal() const override { return is_terminal_; }
  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  bool is_terminal_;
  std::string buffer_;
};

class PosixKeyboard : public Keyboard {
 public:
  // Flushes `output` before every wait.
  explicit PosixKeyboard(ConsoleOutput& output);
  void DiscardWaiting() override;
  std::optional<std::string> WaitKey() override;
  void Sleep(int milliseconds) override;
  void Pause(int milliseconds) override;

 private:
  int ReadByte(int timeout_ms);
  ConsoleOutput& output_;
  bool is_terminal_;
  bool ended_ = false;
};

// Puts standard input into raw mode (when it is a terminal) and installs the
// handlers that undo it. Call once at start.
void SetUpTerminal();
// Restores the saved terminal mode and resets the attributes (SGR 0 when
// standard output is a terminal). Safe to call more than once.
void RestoreTerminal();

// Whether a report on standard output is to be coloured: standard output is
// a terminal and NO_COLOR is unset or empty.
bool ColourWanted();

// The command-line tail: argv[1..] joined with single spaces.
std::string CommandTail(int argc, char** argv);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_
