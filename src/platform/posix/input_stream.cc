#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/input_stream.h"
#include "platform/platform_error.h"

namespace zw {
namespace {

class PosixInputStream : public InputStream {
 public:
  PosixInputStream(int fd, bool own, std::string name, std::optional<int64_t> size)
      : fd_(fd), own_(own), name_(std::move(name)), size_(size) {}
  ~PosixInputStream() override {
    if (own_) close(fd_);
  }

  size_t Read(uint8_t* out, size_t n) override {
    for (;;) {
      const ssize_t got = read(fd_, out, n);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by whoever passed it: wait for data.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
      }
      throw SystemError("read", name_, errno);
    }
  }

  std::optional<int64_t> Size() const override { return size_; }

 private:
  int fd_;
  bool own_;
  std::string name_;
  std::optional<int64_t> size_;
};

}  // namespace

std::unique_ptr<InputStream> OpenInputStream(const std::string& path) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? kStandardInputName : path;
  int fd = STDIN_FILENO;
  if (!standard_input) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw SystemError("open", name + " for reading", errno);
  }
  struct stat st;
  const int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err != 0) {
    if (!standard_input) close(fd);
    throw SystemError("open", name + " for reading", err);
  }
  std::optional<int64_t> size;
  if (S_ISREG(st.st_mode)) size = static_cast<int64_t>(st.st_size);
  return std::make_unique<PosixInputStream>(fd, !standard_input, name, size);
}

}  // namespace zw
