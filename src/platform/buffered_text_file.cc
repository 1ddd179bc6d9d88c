/*
 * Builds lines byte by byte from a buffer that ReadPiece refills, so a line may span pieces; pos_
 * and end_ carry the unread rest to the next call.
 */
#include "platform/buffered_text_file.h"

#include <utility>

#include "platform/platform_error.h"

namespace zw {

BufferedTextFile::BufferedTextFile(std::string path)
    : path_(std::move(path)), buffer_(new char[kPiece]) {}

bool BufferedTextFile::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_) {
      end_ = ReadPiece(buffer_.get(), kPiece);
      pos_ = 0;
      if (end_ == 0) break;
    }
    any = true;
    const char c = buffer_[pos_++];
    if (c == '\n') break;
    // The CR of a CR LF line end does not count towards the bound.
    if (line.size() > kMaxTextLine || (line.size() == kMaxTextLine && c != '\r'))
      throw PlatformError("cannot read " + ShownPath(path_) + ": line " +
                          std::to_string(line_number_ + 1) + " is longer than " +
                          std::to_string(kMaxTextLine) + " bytes");
    // A CR may stand one past the bound; unless an LF follows, the next byte throws.
    line.push_back(c);
  }
  // Tells an empty line from the end of the file.
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_number_;
  return true;
}

}  // namespace zw
