// A stream buffer that hands what is written to it on in pieces of 64 KiB,
// to a write of the system's own; after the first failed write it takes no
// more.
#ifndef ZONEWIPE_PLATFORM_PIECE_BUFFER_H_
#define ZONEWIPE_PLATFORM_PIECE_BUFFER_H_

#include <cstddef>
#include <streambuf>
#include <vector>

namespace zw {

class PieceBuffer : public std::streambuf {
 public:
  PieceBuffer();

 protected:
  // Writes all of the n bytes; false when that failed (the subclass keeps
  // the reason).
  virtual bool WritePiece(const char* data, size_t n) = 0;

  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool WriteOut();

  std::vector<char> buffer_;
  bool failed_ = false;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_PIECE_BUFFER_H_
