// The file system's primitives on POSIX systems.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os.h"
#include "platform/platform_error.h"

namespace zw::os {

bool IsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string CurrentDirectory() {
  std::vector<char> buf(PATH_MAX + 1);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) throw SystemError("read", "the current directory", errno);
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::string FullFolderPath(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) throw SystemError("open folder", folder, errno);
  if (!S_ISDIR(st.st_mode)) throw SystemError("open folder", folder, ENOTDIR);
  char* full = realpath(folder.c_str(), nullptr);
  if (!full) throw SystemError("open folder", folder, errno);
  std::string path = full;
  std::free(full);
  return path;
}

// The type comes from the directory entry where it tells one; only links
// and entries of unknown type cost a stat.
void ListDirectory(const std::string& directory,
                   const std::function<bool(std::string_view)>& wanted,
                   std::vector<DirectoryEntry>& entries) {
  const std::string dir = directory.empty() ? "." : directory;
  DIR* d = opendir(dir.c_str());
  if (!d) throw SystemError("search directory", dir, errno);
  const int fd = dirfd(d);
  for (;;) {
    errno = 0;
    dirent* e = readdir(d);
    if (!e) {
      const int err = errno;
      closedir(d);
      if (err) throw SystemError("search directory", dir, err);
      return;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || !wanted(name)) continue;
    mode_t type;
    if (e->d_type == DT_REG) {
      type = S_IFREG;
    } else if (e->d_type == DT_DIR) {
      type = S_IFDIR;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(fd, e->d_name, &st, 0) != 0) continue;  // dangling link, raced away
      type = st.st_mode & S_IFMT;
    } else {
      continue;  // a device, pipe or socket
    }
    if (S_ISREG(type)) {
      entries.push_back({std::string(name), EntryKind::kFile});
    } else if (S_ISDIR(type)) {
      entries.push_back({std::string(name), EntryKind::kFolder});
    }
  }
}

std::optional<DirectoryStamp> ReadDirectoryStamp(const std::string& directory) {
  struct stat st;
  if (stat(directory.empty() ? "." : directory.c_str(), &st) != 0)
    return std::nullopt;  // the search that follows reports it
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  return DirectoryStamp{{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                         st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                         st.st_ctim.tv_nsec},
                        now.tv_sec,
                        now.tv_nsec};
}

FileIdentity IdentityOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) throw SystemError("stat", path, errno);
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// ulimit -f, read once, not per file.
uint64_t FileSizeLimit() {
  static const uint64_t bytes = [] {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return static_cast<uint64_t>(limit.rlim_cur);
  }();
  return bytes;
}

PlatformError FileSizeLimitError(const std::string& path) {
  return SystemError("write", path, EFBIG);
}

// O_NONBLOCK: a FIFO put in the file's place must not hang the open; it is
// refused below like every other file that is not a regular one.
FileHandle::FileHandle(const std::string& path, Access access, const std::string& what)
    : path_(path) {
  const int flags = access == Access::kRead ? O_RDONLY : O_RDWR;
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw SystemError("open", what, errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    throw SystemError("open", what, err);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    throw SystemError("open", what, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  native_ = fd;
  length_ = static_cast<int64_t>(st.st_size);
  // st_blocks counts 512-byte units.
  holes_ = static_cast<int64_t>(st.st_blocks) * 512 < length_;
}

FileHandle::~FileHandle() { close(static_cast<int>(native_)); }

// The end of the file as the system sees it now: lseek costs a bare system
// call, fstat about twice that. The file offset it moves is not used.
int64_t FileHandle::Length() {
  const off_t end = lseek(static_cast<int>(native_), 0, SEEK_END);
  if (end < 0) throw SystemError("read the length of", path_, errno);
  return static_cast<int64_t>(end);
}

size_t FileHandle::ReadAt(int64_t offset, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t r = pread(static_cast<int>(native_), out + done, n - done,
                            static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw SystemError("read", path_, errno);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

size_t FileHandle::ReadNext(uint8_t* out, size_t n) {
  for (;;) {
    const ssize_t r = read(static_cast<int>(native_), out, n);
    if (r >= 0) return static_cast<size_t>(r);
    if (errno != EINTR) throw SystemError("read", path_, errno);
  }
}

namespace {

// Files larger than this are told to the kernel as read in order; a smaller
// one is read whole in a call or two, where the hint is a call for nothing.
constexpr int64_t kSequentialHintBytes = 256 << 10;

}  // namespace

// The walks read a large file forward, section by section, in windows. Told
// so, the kernel reads further ahead of them (on Linux twice its usual
// read-ahead), so that a file not in the page cache is read from the disk
// while the walks run instead of between them. Only a hint: a failure of it
// changes nothing, and a system without the call goes without it.
void FileHandle::AdviseSequential() {
#ifdef POSIX_FADV_SEQUENTIAL
  if (length_ > kSequentialHintBytes)
    (void)posix_fadvise(static_cast<int>(native_), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

// A write into a hole of the file needs new blocks. In a file with holes
// they are allocated first, without changing the size, so that a full disk
// fails the write before any byte of it is written. The put-back of
// WriteSpan keeps the promise where this does not reach: a hole that the
// block count misses (blocks kept past the end make up for it), a file
// system without the call, one that copies on write.
bool FileHandle::MakeRoom(int64_t offset, size_t n, std::string& reason) {
#ifdef FALLOC_FL_KEEP_SIZE
  if (!holes_) return true;
  for (;;) {
    if (fallocate(static_cast<int>(native_), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                  static_cast<off_t>(n)) == 0)
      return true;
    if (errno == EINTR) continue;
    if (errno != ENOSPC && errno != EDQUOT) return true;  // no allocation ahead here
    reason = std::strerror(errno);
    return false;
  }
#else
  (void)offset, (void)n, (void)reason;
  return true;
#endif
}

size_t FileHandle::WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) {
  for (;;) {
    const ssize_t w = pwrite(static_cast<int>(native_), data, n, static_cast<off_t>(offset));
    if (w > 0) return static_cast<size_t>(w);
    if (w < 0 && errno == EINTR) continue;
    reason = w == 0 ? "no progress" : std::strerror(errno);
    return 0;
  }
}

}  // namespace zw::os
