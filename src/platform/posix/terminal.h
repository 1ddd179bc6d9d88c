// The real console and keyboard: standard output and standard input.
//
// At a terminal, keys are read in raw mode (no echo, no wait for Enter;
// signals stay on, so Ctrl-C is SIGINT). The terminal's mode and attributes
// are restored on every way out: normal exit, the failure path, and every
// signal another process can send whose default action ends the program
// (after which the program still ends by that signal). The signals of the
// program's own faults keep their default action. SIGXFSZ is ignored, so a
// write past the file size limit fails like any other write.
//
// Only a process in its terminal's foreground process group sets or restores
// the terminal's mode: a background job leaves it alone, needs no key under
// /E, and takes raw mode when it is brought to the foreground.
//
// Standard output is buffered (64 KiB) until a prompt, an explicit flush or
// the end; a signal that ends the program writes out what is buffered first.
// A stop (Ctrl-Z) writes it out too, gives back the terminal's mode and
// resets the attributes; on continuing, both are set again.
#ifndef ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_
#define ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_

#include <string>

#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace zw {

// Standard output. Its buffer is the program's one fixed buffer of standard
// output, so there is one of these per program.
class PosixConsoleOutput : public ConsoleOutput {
 public:
  // Escape sequences when standard output is a terminal.
  PosixConsoleOutput();
  // Escape sequences as asked.
  explicit PosixConsoleOutput(bool escapes) : is_terminal_(escapes) {}
  bool IsTerminal() const override { return is_terminal_; }
  void Write(std::string_view bytes) override;
  void Flush() override;
  void NoteAttributes(std::string_view sgr) override;

 private:
  bool is_terminal_;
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

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_POSIX_TERMINAL_H_
