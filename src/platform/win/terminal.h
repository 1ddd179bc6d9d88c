// The real console and keyboard on Windows: the console API when standard
// output or input is a console, plain bytes when it is a pipe or a file.
//
// On a console, keys are read as key events (no echo, no wait for Enter;
// Ctrl+C stays a control event). The console's modes, colours and cursor are
// restored on every way out: normal exit, the failure path, and Ctrl+C,
// Ctrl+Break or the window closed (after which the process ends with
// STATUS_CONTROL_C_EXIT).
#ifndef ZONEWIPE_PLATFORM_WIN_TERMINAL_H_
#define ZONEWIPE_PLATFORM_WIN_TERMINAL_H_

#include <memory>
#include <string>

#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/win/stop_guard.h"

namespace zw {

// On a console, the escape sequences Console writes become console API
// calls and the text is written as UTF-16; elsewhere the text is written as
// it is, each line end as CR LF.
// There is one per program: Ctrl+C writes out what it holds buffered.
class WinConsoleOutput : public ConsoleOutput, private StopFlush {
 public:
  WinConsoleOutput() : WinConsoleOutput(true) {}
  // Without `colours` a console gets the text alone (still as UTF-16), as a
  // pipe does.
  explicit WinConsoleOutput(bool colours);
  ~WinConsoleOutput() override;
  bool IsTerminal() const override { return is_console_ && colours_; }
  void Write(std::string_view bytes) override;
  void Flush() override;
  // The first error of a write to a pipe or file, 0 when none.
  static unsigned long WriteError();

 private:
  class Screen;
  void FlushAtStop() override;  // the guard is held
  void WriteOut();
  bool is_console_;
  bool colours_;
  std::string buffer_;
  std::unique_ptr<Screen> screen_;  // null when not a console
};

class WinKeyboard : public Keyboard {
 public:
  // Flushes `output` before every wait.
  explicit WinKeyboard(ConsoleOutput& output);
  void DiscardWaiting() override;
  std::optional<std::string> WaitKey() override;
  void Sleep(int milliseconds) override;
  // Beep: a real tone of that pitch.
  void PlayNote(int frequency_hz, int milliseconds) override;
  void Pause(int milliseconds) override;

 private:
  std::optional<std::string> ReadConsoleKey(bool wait);
  ConsoleOutput& output_;
  void* input_;
  bool is_console_;
  bool ended_ = false;
  char16_t high_surrogate_ = 0;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIN_TERMINAL_H_
