// The byte sink behind the console: a terminal, a pipe or a file, or memory
// in tests.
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

// Collects everything written; for tests.
class MemoryOutput : public ConsoleOutput {
 public:
  explicit MemoryOutput(bool is_terminal = false) : is_terminal_(is_terminal) {}
  bool IsTerminal() const override { return is_terminal_; }
  void Write(std::string_view bytes) override { text.append(bytes); }
  void Flush() override {
    ++flushes;
    flushed = text.size();
  }
  void NoteAttributes(std::string_view sgr) override { attributes = sgr; }

  std::string text;
  int flushes = 0;
  size_t flushed = 0;  // bytes of `text` written out by the last Flush
  std::string attributes;

 private:
  bool is_terminal_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CONSOLE_OUTPUT_H_
