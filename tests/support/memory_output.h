// A console output that collects everything written, for tests.
#ifndef ZONEWIPE_TESTS_SUPPORT_MEMORY_OUTPUT_H_
#define ZONEWIPE_TESTS_SUPPORT_MEMORY_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_output.h"

namespace zw {

class MemoryOutput : public ConsoleOutput {
 public:
  explicit MemoryOutput(bool is_terminal = false) : is_terminal_(is_terminal) {}
  bool IsTerminal() const override;
  void Write(std::string_view bytes) override;
  void Flush() override;
  void NoteAttributes(std::string_view sgr) override;

  std::string text;
  int flushes = 0;
  size_t flushed = 0;  // bytes of `text` written out by the last Flush
  std::string attributes;

 private:
  bool is_terminal_;
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_MEMORY_OUTPUT_H_
