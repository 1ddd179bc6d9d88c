/*
 * Reads input in order from a file or, for the path "-", from standard input, which stays open
 * afterwards.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os.h"
#include "platform/platform_error.h"

namespace zw::os {

InputHandle::InputHandle(const std::string& path, const std::string& name)
    : name_(name), own_(path != "-") {
  int fd = STDIN_FILENO;
  if (own_) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw SystemError("open", name + " for reading", errno);
  }
  struct stat st;
  // A directory can be opened for reading, so it is refused here; err keeps the reason because
  // close may change errno.
  const int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0) {
    if (own_) close(fd);
    throw SystemError("open", name + " for reading", err);
  }
  // Pipes and terminals have no length to know ahead, so size_ keeps its initial value.
  if (S_ISREG(st.st_mode)) size_ = static_cast<int64_t>(st.st_size);
  native_ = fd;
}

InputHandle::~InputHandle() {
  if (own_) close(static_cast<int>(native_));
}

size_t InputHandle::Read(uint8_t* out, size_t n) {
  const int fd = static_cast<int>(native_);
  for (;;) {
    const ssize_t got = read(fd, out, n);
    // For n above 0, a result of 0 means end of input; a short count does not.
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    // A descriptor left non-blocking by whoever passed it: wait for data.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    throw SystemError("read", name_, errno);
  }
}

}  // namespace zw::os
