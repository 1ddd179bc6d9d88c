// SHA-256 of a byte stream, fed in pieces of any size: the fingerprint a
// journal keeps of each scenery file as it was before a run.
#ifndef ZONEWIPE_JOURNAL_SHA256_H_
#define ZONEWIPE_JOURNAL_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zw {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Update(const uint8_t* data, size_t n);
  void Update(std::string_view bytes) {
    Update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // The digest of everything fed so far; the object is spent afterwards.
  Digest Finish();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> buffer_{};
  size_t buffered_ = 0;
  uint64_t total_bytes_ = 0;
};

// Bytes as lower-case hexadecimal digits, two per byte.
std::string LowerHex(const uint8_t* bytes, size_t n);

// The digest as 64 lower-case hexadecimal digits.
inline std::string DigestHex(const Sha256::Digest& digest) {
  return LowerHex(digest.data(), digest.size());
}

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_SHA256_H_
