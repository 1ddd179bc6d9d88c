/*
 * Serves bytes from text the caller holds or from a stream pulled in 64 KiB pieces, through the
 * same three pointers.
 */
#include "journal/byte_reader.h"

namespace zw {
namespace {

constexpr size_t kPiece = 1 << 16;

}  // namespace

ByteReader::ByteReader(std::string_view text)
    : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

ByteReader::ByteReader(InputStream& stream, int64_t limit)
    : stream_(&stream), limit_(limit), buffer_(new char[kPiece]) {
  begin_ = at_ = end_ = buffer_.get();
}

int ByteReader::Refill() {
  if (!stream_ || ended_) return -1;
  // Has to come before the pointers move: Taken() adds this sum to the distance into the current
  // piece.
  before_ += end_ - begin_;
  const size_t got = stream_->Read(reinterpret_cast<uint8_t*>(buffer_.get()), kPiece);
  begin_ = at_ = buffer_.get();
  end_ = begin_ + got;
  if (got == 0) {
    ended_ = true;
    return -1;
  }
  if (before_ + static_cast<int64_t>(got) > limit_) throw TooLarge{};
  return static_cast<unsigned char>(*at_);
}

}  // namespace zw
