// Lines of text held in memory, read as a TextFile.
#ifndef ZONEWIPE_JOURNAL_STRING_LINES_H_
#define ZONEWIPE_JOURNAL_STRING_LINES_H_

#include <string>
#include <utility>

#include "platform/disk.h"

namespace zw {

// Lines end with LF or CR LF; a last line without a line end counts. Lines
// may be of any length and hold any bytes.
class StringLines : public TextFile {
 public:
  explicit StringLines(std::string text) : text_(std::move(text)) {}
  bool ReadLine(std::string& line) override;

 private:
  std::string text_;
  size_t at_ = 0;
};

// The whole of a binary file's bytes.
std::string ReadWholeFile(BinaryFile& file);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_STRING_LINES_H_
