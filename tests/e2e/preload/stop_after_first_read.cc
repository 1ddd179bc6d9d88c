// Loaded into the program under test with LD_PRELOAD: the process's first
// positioned read returns its bytes and then the process stops itself with
// SIGSTOP. A test that waits for the stop can change a scenery file at a
// known point (the file open, its first bytes read, nothing written yet) and
// let the run go on with SIGCONT, with no race to lose.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> stopped{false};

template <typename Read, typename Offset>
ssize_t ReadThenStop(const char* name, int fd, void* buf, size_t n, Offset offset) {
  static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, name));
  const ssize_t r = real(fd, buf, n, offset);
  if (!stopped.exchange(true)) raise(SIGSTOP);
  return r;
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
  return ReadThenStop<ssize_t (*)(int, void*, size_t, off_t)>("pread", fd, buf, n, offset);
}

extern "C" ssize_t pread64(int fd, void* buf, size_t n, off64_t offset) {
  return ReadThenStop<ssize_t (*)(int, void*, size_t, off64_t)>("pread64", fd, buf, n, offset);
}
