// The SHA-256 of a scenery file's bytes, as a journal records it.
#ifndef ZONEWIPE_JOURNAL_FILE_HASH_H_
#define ZONEWIPE_JOURNAL_FILE_HASH_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace zw {

// Lets a caller change the bytes read at `offset` before they are hashed.
using ChunkAdjust = std::function<void(int64_t offset, uint8_t* bytes, size_t n)>;

// The hash (64 lower-case hex digits) of the first `length` bytes of
// `file`, read in pieces, each first handed to `adjust` when given.
std::string FileSha256(BinaryFile& file, int64_t length, const ChunkAdjust& adjust = {});

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_FILE_HASH_H_
