// A positioned write that lands whole or not at all, made of the calls a
// system offers. A system call that writes to a file may write only the
// first part of its bytes (the rest lies on blocks the full disk cannot
// give, say); the write then goes on with the rest, and should that fail,
// the bytes already written are put back as they were before the failure is
// reported. Putting them back is sound where the system says how many bytes
// each call wrote and a call that fails writes none (POSIX's write, and
// Windows' WriteFile as its file systems do it): only those bytes changed,
// and they lie on blocks the write has just filled, so writing them again
// needs no more room.
#ifndef ZONEWIPE_PLATFORM_SPAN_WRITE_H_
#define ZONEWIPE_PLATFORM_SPAN_WRITE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/disk.h"

namespace zw {

class SpanCalls {
 public:
  // Makes room for the bytes [offset, offset + n) before any of them is
  // written, where the system can, so that a full disk fails the write
  // before it starts; true when there is room or none can be made ahead.
  // False, with the system's reason, when there is no room.
  virtual bool MakeRoom(int64_t offset, size_t n, std::string& reason) = 0;
  // One system call that writes up to n bytes at offset: how many it wrote,
  // or 0 when it failed, with the system's reason.
  virtual size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) = 0;

 protected:
  ~SpanCalls() = default;
};

// Writes the n bytes at offset (all inside the file named `path`) with
// `calls`: all of them, or none, `replaced` giving back the bytes a failed
// write had written. Throws PlatformError "cannot write PATH: REASON"; when
// putting the bytes back fails as well, the message says so.
void WriteSpan(SpanCalls& calls, const std::string& path, int64_t offset, const uint8_t* data,
               size_t n, const ReplacedBytes& replaced);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_SPAN_WRITE_H_
