/*
 * Claims an unused temporary name, fills and syncs that file, and only then renames it over the
 * target, so a failure at an earlier step leaves the target untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform_error.h"
#include "platform/replace_file.h"

namespace zw {

void ReplaceFile(const std::string& path, std::string_view contents) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    // O_EXCL: never write into a file (or through a link) already there.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    // A taken name moves on to the next number, from 0 up to 100; any other error ends the search
    // at once.
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) throw SystemError("create", temporary, errno);
  }
  const auto fail = [&](const char* operation, const std::string& what) {
    // Saved first, because close and unlink may overwrite errno.
    const int err = errno;
    close(fd);
    unlink(temporary.c_str());
    throw SystemError(operation, what, err);
  };
  for (size_t done = 0; done < contents.size();) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so EIO serves as the reason.
      if (n == 0) errno = EIO;
      fail("write", temporary);
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) fail("write", temporary);
  // From here on fail is not used, as it would close fd a second time.
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temporary.c_str());
    throw SystemError("write", temporary, err);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    unlink(temporary.c_str());
    throw SystemError("rename " + temporary + " to", path, err);
  }
}

}  // namespace zw
