// The bytes of a journal, read once from start to end in pieces, with a
// look at the next byte and a count of the bytes taken: a journal is never
// held in memory whole, and may come from a pipe.
#ifndef ZONEWIPE_JOURNAL_BYTE_READER_H_
#define ZONEWIPE_JOURNAL_BYTE_READER_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/input_stream.h"

namespace zw {

class ByteReader {
 public:
  // Text held by the caller for as long as it is read.
  explicit ByteReader(std::string_view text);
  // At most `limit` bytes of `stream`: a byte past them throws TooLarge.
  ByteReader(InputStream& stream, int64_t limit);

  struct TooLarge {};

  // The next byte (0 to 255), or -1 at the end. A read failure throws
  // PlatformError.
  int Peek() { return at_ != end_ ? static_cast<unsigned char>(*at_) : Refill(); }
  // Takes the byte Peek gave (not -1).
  void Take() { ++at_; }
  // How many bytes were taken.
  int64_t Taken() const { return before_ + (at_ - begin_); }

 private:
  int Refill();

  InputStream* stream_ = nullptr;
  int64_t limit_ = 0;
  std::unique_ptr<char[]> buffer_;
  const char* begin_;
  const char* at_;
  const char* end_;
  int64_t before_ = 0;  // bytes in the pieces before this one
  bool ended_ = false;  // the stream said it is at its end: not asked again
};

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_BYTE_READER_H_
