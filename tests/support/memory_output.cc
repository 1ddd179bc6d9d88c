/*
 * Appends written bytes to one string; a flush only records how many had been written by then.
 */
#include "support/memory_output.h"

namespace zw {

bool MemoryOutput::IsTerminal() const { return is_terminal_; }

void MemoryOutput::Write(std::string_view bytes) { text.append(bytes); }

void MemoryOutput::Flush() {
  ++flushes;
  flushed = text.size();
}

void MemoryOutput::NoteAttributes(std::string_view sgr) { attributes = sgr; }

}  // namespace zw
