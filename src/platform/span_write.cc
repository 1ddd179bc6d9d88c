#include "platform/span_write.h"

#include <vector>

#include "platform/disk.h"
#include "platform/platform_error.h"

namespace zw {

namespace {

// Writes the n bytes with as many calls as it takes: how many were written
// before a call failed (n when none did).
size_t WriteAll(SpanCalls& calls, int64_t offset, const uint8_t* data, size_t n,
                std::string& reason) {
  size_t done = 0;
  while (done < n) {
    const size_t w = calls.WriteSome(offset + static_cast<int64_t>(done), data + done, n - done,
                                     reason);
    if (w == 0) break;
    done += w;
  }
  return done;
}

}  // namespace

void WriteSpan(SpanCalls& calls, const std::string& path, int64_t offset, const uint8_t* data,
               size_t n, const ReplacedBytes& replaced) {
  if (n == 0) return;
  std::string reason;
  // The path as shown is made only for a failure: most writes succeed.
  const auto failed = [&](const std::string& why) {
    return PlatformError("cannot write " + ShownPath(path) + ": " + why);
  };
  if (!calls.MakeRoom(offset, n, reason)) throw failed(reason);
  const size_t done = WriteAll(calls, offset, data, n, reason);
  if (done == n) return;
  if (done > 0) {
    std::vector<uint8_t> before(done);
    replaced.Get(offset, before.data(), done);
    std::string again;
    if (WriteAll(calls, offset, before.data(), done, again) != done)
      throw failed(reason + "; the " + std::to_string(done) +
                   " bytes it had written from offset " + std::to_string(offset) +
                   " on could not be put back: " + again);
  }
  throw failed(reason);
}

}  // namespace zw
