#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "platform/disk.h"
#include "platform/os.h"
#include "platform/platform_error.h"
#include "platform/posix/temporary_names.h"
#include "platform/posix/signal_hold.h"

namespace zw::os {

namespace {

// "PATH.tmp-" and six random letters and digits.
std::string TemporaryName(const std::string& path, std::mt19937& random) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = path + ".tmp-";
  for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return name;
}

// A rename that fails when `to` is taken; EINVAL where the file system
// cannot do it.
int RenameNoReplace(const char* from, const char* to) {
#if defined(SYS_renameat2)
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kNoReplace));
#else
  errno = EINVAL;
  return -1;
#endif
}

PlatformError Appeared(const std::string& path) {
  return PlatformError("cannot write " + path +
                       ": a file of that name appeared meanwhile; it is left as it is");
}

}  // namespace

struct OutputHandle::State {
  std::string path;
  int fd = -1;
  // Empty while the file has no name (O_TMPFILE); else its name until the
  // commit.
  std::string temporary;
  int error = 0;  // errno of the first failed write
  std::mt19937 random{std::random_device{}()};

  void Create();
  void CreateNamed();
  void PutInPlace(bool replace);
};

// Beside the output, a file without a name, or with a temporary one where
// the file system cannot make one without (or /proc is missing, through
// which it gets its name).
void OutputHandle::State::Create() {
  const std::string folder = SplitPath(path).folder;
  // The mode, as for every created file, is 0666 less the umask.
  fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0 && access("/proc/self/fd", X_OK) == 0) return;
  if (fd >= 0) {
    close(fd);
    fd = -1;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw SystemError("create", path, errno);
  }
  CreateNamed();
}

void OutputHandle::State::CreateNamed() {
  const mode_t mask = umask(0);
  umask(mask);
  for (int attempt = 0;; ++attempt) {
    const std::string name = TemporaryName(path, random);
    // Named only while the end signals know the name.
    SignalHold hold;
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 & ~mask);
    if (fd >= 0) {
      try {
        temporary_names::Add(name);
      } catch (...) {
        close(fd);
        unlink(name.c_str());
        fd = -1;
        throw;
      }
      temporary = name;
      return;
    }
    if (errno != EEXIST || attempt == 100) throw SystemError("create", path, errno);
  }
}

// With the end signals held: no signal comes between two of these steps.
void OutputHandle::State::PutInPlace(bool replace) {
  if (temporary.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno != EEXIST) throw SystemError("write", path, errno);
    if (!replace) throw Appeared(path);
    // A name of its own first, then one rename over the file that is there.
    for (int attempt = 0;; ++attempt) {
      const std::string name = TemporaryName(path, random);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (rename(name.c_str(), path.c_str()) == 0) return;
        const int err = errno;
        unlink(name.c_str());
        throw SystemError("write", path, err);
      }
      if (errno != EEXIST || attempt == 100) throw SystemError("write", path, errno);
    }
  }
  if (replace) {
    if (rename(temporary.c_str(), path.c_str()) != 0) throw SystemError("write", path, errno);
  } else if (RenameNoReplace(temporary.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) throw Appeared(path);
    if (errno != EINVAL && errno != ENOSYS) throw SystemError("write", path, errno);
    // A second name that cannot replace anything, then the first one goes.
    if (link(temporary.c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) throw Appeared(path);
      throw SystemError("write", path, errno);
    }
    unlink(temporary.c_str());
  }
  temporary_names::Remove(temporary);
  temporary.clear();
}

OutputHandle::OutputHandle(const std::string& path) : state_(new State) {
  state_->path = path;
  try {
    state_->Create();
  } catch (...) {
    delete state_;
    throw;
  }
}

OutputHandle::~OutputHandle() {
  State& s = *state_;
  if (s.fd >= 0) close(s.fd);  // a file without a name goes with it
  if (!s.temporary.empty()) {
    SignalHold hold;
    unlink(s.temporary.c_str());
    temporary_names::Remove(s.temporary);
  }
  delete state_;
}

bool OutputHandle::Write(const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(state_->fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (state_->error == 0) state_->error = w < 0 ? errno : EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

PlatformError OutputHandle::WriteError() const {
  return SystemError("write", state_->path, state_->error != 0 ? state_->error : EIO);
}

void OutputHandle::Sync() {
  if (fsync(state_->fd) != 0) throw SystemError("write", state_->path, errno);
}

void OutputHandle::PutInPlace(bool replace) {
  State& s = *state_;
  {
    SignalHold hold;
    s.PutInPlace(replace);
  }
  close(s.fd);
  s.fd = -1;
}

void StandardOutputAsBytes() {}

bool NameTaken(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace zw::os
