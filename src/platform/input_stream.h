// A file read once, from its start to its end, in pieces: a regular file, a
// pipe or FIFO, or standard input. For input that may come from a pipe,
// where a positioned read is not possible.
#ifndef ZONEWIPE_PLATFORM_INPUT_STREAM_H_
#define ZONEWIPE_PLATFORM_INPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zw {

class InputStream {
 public:
  virtual ~InputStream() = default;
  // Reads up to n bytes into `out`, waiting for at least one; 0 at the end.
  // A failure throws PlatformError.
  virtual size_t Read(uint8_t* out, size_t n) = 0;
  // A regular file's length when it was opened; nullopt for a pipe, a FIFO
  // or a terminal, whose length is known only at the end.
  virtual std::optional<int64_t> Size() const = 0;
};

// The name standard input goes by in messages.
inline constexpr const char* kStandardInputName = "standard input";

// Opens `path` for reading in order; "-" is standard input (left open at
// the end). Nothing is created. A folder is refused; a FIFO waits for its
// writer as a pipe does.
std::unique_ptr<InputStream> OpenInputStream(const std::string& path);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_INPUT_STREAM_H_
