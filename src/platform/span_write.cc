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
  const std::string shown = ShownPath(path);
  std::string reason;
  if (!calls.MakeRoom(offset, n, reason)) throw PlatformError("cannot write " + shown + ": " + reason);
  const size_t done = WriteAll(calls, offset, data, n, reason);
  if (done == n) return;
  if (done > 0) {
    std::vector<uint8_t> before(done);
    replaced.Get(offset, before.data(), done);
    std::string again;
    if (WriteAll(calls, offset, before.data(), done, again) != done)
      throw PlatformError("cannot write " + shown + ": " + reason + "; the " +
                          std::to_string(done) + " bytes it had written from offset " +
                          std::to_string(offset) + " on could not be put back: " + again);
  }
  throw PlatformError("cannot write " + shown + ": " + reason);
}

}  // namespace zw
