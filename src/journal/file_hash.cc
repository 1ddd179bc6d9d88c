/*
 * Feeds a file through SHA-256 in 64 KiB pieces, so memory use does not grow with its length.
 */
#include "journal/file_hash.h"

#include <algorithm>
#include <vector>

#include "journal/sha256.h"

namespace zw {

std::string FileSha256(BinaryFile& file, int64_t length, const ChunkAdjust& adjust) {
  Sha256 hash;
  std::vector<uint8_t> chunk(1 << 16);
  for (int64_t at = 0; at < length; at += static_cast<int64_t>(chunk.size())) {
    // The last piece may be shorter: 70000 bytes are read as 65536 and 4464.
    const size_t n = static_cast<size_t>(std::min<int64_t>(chunk.size(), length - at));
    file.ReadAt(at, chunk.data(), n);
    if (adjust) adjust(at, chunk.data(), n);
    hash.Update(chunk.data(), n);
  }
  return DigestHex(hash.Finish());
}

}  // namespace zw
