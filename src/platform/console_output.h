// The byte sink behind the console: a terminal, a pipe or a file.
#ifndef ZONEWIPE_PLATFORM_CONSOLE_OUTPUT_H_
#define ZONEWIPE_PLATFORM_CONSOLE_OUTPUT_H_

#include <string>
#include <string_view>

namespace zw {

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // True when escape sequences (colours, clearing) should be written.
  virtual bool IsTerminal() const = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;
  // The attributes in effect after the bytes written so far, as one SGR
  // sequence that sets them from the terminal's defaults ("" for the
  // defaults). A terminal output writes it again when the program continues
  // after a stop.
  virtual void NoteAttributes(std::string_view /*sgr*/) {}
};

// Drops everything written: the console of a run whose own screen nobody
// sees.
class NullOutput : public ConsoleOutput {
 public:
  bool IsTerminal() const override { return false; }
  void Write(std::string_view /*bytes*/) override {}
  void Flush() override {}
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CONSOLE_OUTPUT_H_
