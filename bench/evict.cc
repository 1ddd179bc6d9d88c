// Drops files from the page cache, so that the next read of them comes from
// the disk: each file's dirty pages are written out first (fsync), then its
// clean pages are let go (POSIX_FADV_DONTNEED). No privileges are needed.
// Pages another process has mapped stay, and so do the directory and inode
// caches.
//
//   bench_evict FILE...
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "bench_evict: cannot open %s: %s\n", argv[i], std::strerror(errno));
      status = 1;
      continue;
    }
    if (fsync(fd) != 0) {
      std::fprintf(stderr, "bench_evict: cannot write out %s: %s\n", argv[i], std::strerror(errno));
      status = 1;
    }
    // Returns the error number itself rather than setting errno.
    const int err = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (err != 0) {
      std::fprintf(stderr, "bench_evict: cannot evict %s: %s\n", argv[i], std::strerror(err));
      status = 1;
    }
    close(fd);
  }
  return status;
}
