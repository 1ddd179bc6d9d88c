/*
 * Gathers stream output in a 64 KiB array and hands it to WritePiece when full or synced.
 */
#include "platform/piece_buffer.h"

namespace zw {

PieceBuffer::PieceBuffer() : buffer_(size_t{1} << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

PieceBuffer::int_type PieceBuffer::overflow(int_type c) {
  if (!WriteOut()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int PieceBuffer::sync() { return WriteOut() ? 0 : -1; }

bool PieceBuffer::WriteOut() {
  if (!failed_ && pptr() > pbase()) failed_ = !WritePiece(pbase(), static_cast<size_t>(pptr() - pbase()));
  // Emptied even after a failure: the failed piece is not tried again, and later bytes are
  // dropped.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !failed_;
}

}  // namespace zw
