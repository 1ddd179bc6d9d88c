#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/platform_error.h"
#include "platform/scratch_file.h"
#include "platform/signal_hold.h"

namespace zw {

ScratchFile::ScratchFile(const std::string& folder) : folder_(folder) {
  if (folder_.empty()) {
    const char* tmp = getenv("TMPDIR");
    folder_ = tmp && tmp[0] ? tmp : "/tmp";
  }
  fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    throw SystemError("create a scratch file in", folder_, errno);
  // A name for as long as it takes to remove it, with no signal between.
  std::string name = folder_ + "/zonewipe-scratch-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  SignalHold hold;
  fd_ = mkstemp(buffer.data());
  if (fd_ < 0) throw SystemError("create a scratch file in", folder_, errno);
  unlink(buffer.data());
}

ScratchFile::~ScratchFile() { close(fd_); }

void ScratchFile::Append(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = pwrite(fd_, p, n, static_cast<off_t>(size_));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw SystemError("write a scratch file in", folder_, w < 0 ? errno : EIO);
    p += w;
    n -= static_cast<size_t>(w);
    size_ += w;
  }
}

void ScratchFile::ReadAt(int64_t offset, void* out, size_t n) {
  char* p = static_cast<char*>(out);
  while (n > 0) {
    const ssize_t r = pread(fd_, p, n, static_cast<off_t>(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) throw SystemError("read a scratch file in", folder_, r < 0 ? errno : EIO);
    p += r;
    n -= static_cast<size_t>(r);
    offset += r;
  }
}

}  // namespace zw
