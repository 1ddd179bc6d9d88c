/*
 * Cuts a text in memory into lines, with at_ marking where the next one starts, and loads binary
 * files whole.
 */
#include "journal/string_lines.h"

namespace zw {

bool StringLines::ReadLine(std::string& line) {
  if (at_ >= text_.size()) return false;
  size_t end = text_.find('\n', at_);
  const size_t next = end == std::string::npos ? text_.size() : end + 1;
  if (end == std::string::npos) end = text_.size();
  // The CR goes only when an LF follows: a final "a\r" keeps it.
  if (end > at_ && text_[end - 1] == '\r' && end < text_.size()) --end;
  line.assign(text_, at_, end - at_);
  at_ = next;
  return true;
}

std::string ReadWholeFile(BinaryFile& file) {
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  if (!bytes.empty())
    bytes.resize(file.ReadAt(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

}  // namespace zw
