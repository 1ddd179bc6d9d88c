// The one reader of text lines: a file's bytes, read in pieces of 64 KiB,
// cut into lines. A line ends at LF; a CR just before its end (CR LF, or a
// lone CR at the end of the file) is not part of it; a last line without a
// line end counts. A line longer than kMaxTextLine bytes is a read failure.
#ifndef ZONEWIPE_PLATFORM_BUFFERED_TEXT_FILE_H_
#define ZONEWIPE_PLATFORM_BUFFERED_TEXT_FILE_H_

#include <cstddef>
#include <memory>
#include <string>

#include "platform/disk.h"

namespace zw {

class BufferedTextFile : public TextFile {
 public:
  // `path` names the file in messages.
  explicit BufferedTextFile(std::string path);
  bool ReadLine(std::string& line) final;

 protected:
  // Reads up to n bytes of the file's next ones into `out`: how many, 0 at
  // the end.
  virtual size_t ReadPiece(char* out, size_t n) = 0;

 private:
  static constexpr size_t kPiece = 1 << 16;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0, end_ = 0;
  size_t line_number_ = 0;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_BUFFERED_TEXT_FILE_H_
