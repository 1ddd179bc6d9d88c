#include "platform/posix/disk.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform_error.h"
#include "platform/span_write.h"

namespace zw {

namespace {

// Calls `visit(name, type)` for every entry of `directory` but "." and ".."
// whose name `wanted(name)` takes, `type` being its S_IFMT bits with
// symbolic links followed (a link to a regular file counts as one). The type
// comes from the directory entry where it tells one; only links and entries
// of unknown type cost a stat.
template <typename Wanted, typename Visit>
void ListDirectory(const std::string& directory, Wanted wanted, Visit visit) {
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
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !wanted(name)) continue;
    mode_t type;
    if (e->d_type == DT_REG) {
      type = S_IFREG;
    } else if (e->d_type == DT_DIR) {
      type = S_IFDIR;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(fd, name.c_str(), &st, 0) != 0) continue;  // dangling link, raced away
      type = st.st_mode & S_IFMT;
    } else {
      continue;  // a device, pipe or socket
    }
    visit(name, type);
  }
}

class PosixTextFile : public TextFile {
 public:
  PosixTextFile(FILE* f, std::string path) : f_(f), path_(std::move(path)) {}
  ~PosixTextFile() override { std::fclose(f_); }

  bool ReadLine(std::string& line) override {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(f_)) != EOF) {
      any = true;
      if (c == '\n') break;
      // The CR of a CR LF line end does not count towards the bound.
      if (line.size() > kMaxTextLine || (line.size() == kMaxTextLine && c != '\r'))
        throw PlatformError("cannot read " + path_ + ": line " +
                            std::to_string(line_number_ + 1) + " is longer than " +
                            std::to_string(kMaxTextLine) + " bytes");
      line.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(f_)) throw SystemError("read", path_, errno);
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_number_;
    return true;
  }

 private:
  FILE* f_;
  std::string path_;
  size_t line_number_ = 0;
};

// The limit on the size of files this process writes (ulimit -f), in bytes,
// as it was at the first open: read once, not per file.
uint64_t FileSizeLimit() {
  static const uint64_t bytes = [] {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return static_cast<uint64_t>(limit.rlim_cur);
  }();
  return bytes;
}

// The system calls a write to a file is made of.
class PosixWriteCalls final : public SpanCalls {
 public:
  // `holes`: the file holds fewer blocks than its length needs.
  PosixWriteCalls(int fd, bool holes) : fd_(fd), holes_(holes) {}

  // A write into a hole of the file needs new blocks. In a file with holes
  // they are allocated first, without changing the size, so that a full
  // disk fails the write before any byte of it is written. The put-back of
  // WriteSpan keeps the promise where this does not reach: a hole that the
  // block count misses (blocks kept past the end make up for it), a file
  // system without the call, one that copies on write.
  bool MakeRoom(int64_t offset, size_t n, std::string& reason) override {
#ifdef FALLOC_FL_KEEP_SIZE
    if (!holes_) return true;
    for (;;) {
      if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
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

  size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) override {
    for (;;) {
      const ssize_t w = pwrite(fd_, data, n, static_cast<off_t>(offset));
      if (w > 0) return static_cast<size_t>(w);
      if (w < 0 && errno == EINTR) continue;
      reason = w == 0 ? "no progress" : std::strerror(errno);
      return 0;
    }
  }

 private:
  int fd_;
  bool holes_;
};

// Its calls are a member, not a second base: a file with one base class is
// told from a MemoryWrittenFile by a cheap dynamic_cast at each open.
class PosixBinaryFile final : public BinaryFile {
 public:
  PosixBinaryFile(int fd, std::string path, int64_t length, bool holes)
      : fd_(fd),
        path_(std::move(path)),
        length_(length),
        size_limit_(FileSizeLimit()),
        calls_(fd, holes) {}
  ~PosixBinaryFile() override { close(fd_); }

  // The end of the file as the system sees it now: lseek costs a bare system
  // call, fstat about twice that. The file offset it moves is not used.
  int64_t LengthAtOpen() override { return length_; }

  int64_t Length() override {
    const off_t end = lseek(fd_, 0, SEEK_END);
    if (end < 0) throw SystemError("read the length of", path_, errno);
    return static_cast<int64_t>(end);
  }

  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t r = pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        throw SystemError("read", path_, errno);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    std::memset(out + done, 0, n - done);  // past the end
    return done;
  }

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    WriteReadingFirst(offset, data, n, length_);
  }

  void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                      const ReplacedBytes& replaced) override {
    // Never grow the file: only the part inside its length at open is written.
    if (offset < 0 || offset >= length_) return;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
    // A write that would cross the file size limit fails whole, before any
    // of its bytes is written, so no record is half-written.
    if (static_cast<uint64_t>(offset) + n > size_limit_) throw SystemError("write", path_, EFBIG);
    WriteSpan(calls_, path_, offset, data, n, replaced);
  }

 private:
  int fd_;
  std::string path_;
  int64_t length_;
  uint64_t size_limit_;
  PosixWriteCalls calls_;
};

}  // namespace

std::string ShownPath(std::string_view path) { return std::string(path); }

std::string PosixDisk::Resolve(const std::string& path) const {
  if (root_.empty() || (!path.empty() && path[0] == '/')) return path;
  if (path.empty()) return root_;
  return root_.back() == '/' ? root_ + path : root_ + "/" + path;
}

std::string PosixDisk::CurrentDirectory() {
  if (!root_.empty()) {
    struct stat st;
    if (stat(root_.c_str(), &st) != 0) throw SystemError("open folder", root_, errno);
    if (!S_ISDIR(st.st_mode)) throw SystemError("open folder", root_, ENOTDIR);
    char* full = realpath(root_.c_str(), nullptr);
    if (!full) throw SystemError("open folder", root_, errno);
    std::string path = full;
    std::free(full);
    return path;
  }
  std::vector<char> buf(PATH_MAX + 1);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) throw SystemError("read", "the current directory", errno);
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

std::vector<std::string> PosixDisk::Search(const std::string& directory,
                                           const std::string& pattern) {
  std::vector<std::string> names;
  if (pattern.find_first_of("/\\") != std::string::npos) return names;
  ListDirectory(
      Resolve(directory), [&](const std::string& name) { return WildcardMatch(pattern, name); },
      [&](const std::string& name, mode_t type) {
        if (S_ISREG(type)) names.push_back(name);
      });
  SortByUpperCaseName(names);
  return names;
}

std::vector<std::string> PosixDisk::FindSubdirectories(const std::string& name) {
  std::vector<std::string> found;
  const std::string wanted = ToUpperAscii(name);
  ListDirectory(
      Resolve(""), [&](const std::string& entry) { return ToUpperAscii(entry) == wanted; },
      [&](const std::string& entry, mode_t type) {
        if (S_ISDIR(type)) found.push_back(entry);
      });
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<DirectoryVersion> PosixDisk::ListingVersion(const std::string& directory) {
  const std::string dir = Resolve(directory);
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0)
    return std::nullopt;  // the search that follows reports it
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  // The change time follows every change of the entries and, unlike the
  // modification time, cannot be set back by a program.
  if (!ChangeSettled(st.st_ctim.tv_sec, st.st_ctim.tv_nsec, now.tv_sec, now.tv_nsec))
    return std::nullopt;
  return DirectoryVersion{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                          st.st_mtim.tv_sec,  st.st_mtim.tv_nsec,
                          st.st_ctim.tv_sec,  st.st_ctim.tv_nsec};
}

std::unique_ptr<TextFile> PosixDisk::OpenText(const std::string& name) {
  const std::string path = Resolve(name);
  const std::string what = path + " for reading";
  // O_NONBLOCK: a FIFO put in the file's place must not hang the open; it is
  // refused below like every other file that is not a regular one.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    close(fd);
    throw SystemError("open", what, err);
  }
  return std::make_unique<PosixTextFile>(f, path);
}

namespace {

// Files larger than this are told to the kernel as read in order; a smaller
// one is read whole in a call or two, where the hint is a call for nothing.
constexpr int64_t kSequentialHintBytes = 256 << 10;

// The walks read a large file forward, section by section, in windows. Told
// so, the kernel reads further ahead of them (on Linux twice its usual
// read-ahead), so that a file not in the page cache is read from the disk
// while the walks run instead of between them. Only a hint: a failure of it
// changes nothing, and a system without the call goes without it.
void AdviseSequential(int fd, int64_t length) {
#ifdef POSIX_FADV_SEQUENTIAL
  if (length > kSequentialHintBytes) (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#else
  (void)fd;
  (void)length;
#endif
}

// A regular file opened with `flags`; `what` names the open in messages.
std::unique_ptr<BinaryFile> OpenRegularBinary(const std::string& path, int flags,
                                              const std::string& what) {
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
  AdviseSequential(fd, static_cast<int64_t>(st.st_size));
  // st_blocks counts 512-byte units.
  const bool holes = static_cast<int64_t>(st.st_blocks) * 512 < static_cast<int64_t>(st.st_size);
  return std::make_unique<PosixBinaryFile>(fd, path, static_cast<int64_t>(st.st_size), holes);
}

}  // namespace

std::unique_ptr<BinaryFile> PosixDisk::OpenBinary(const std::string& name) {
  const std::string path = Resolve(name);
  return OpenRegularBinary(path, O_RDWR, path + " for reading and writing");
}

std::unique_ptr<BinaryFile> PosixDisk::OpenBinaryReadOnly(const std::string& name) {
  const std::string path = Resolve(name);
  // A write through the descriptor fails with EBADF.
  return OpenRegularBinary(path, O_RDONLY, path + " for reading");
}

FileIdentity PosixDisk::Identity(const std::string& name) {
  const std::string path = Resolve(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) throw SystemError("stat", path, errno);
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace zw
