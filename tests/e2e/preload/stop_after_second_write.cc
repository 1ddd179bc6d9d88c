// Loaded into the program under test with LD_PRELOAD: the process's second
// positioned write is made and then the process stops itself with SIGSTOP.
// With a run over a file that needs one write and then a file that needs
// many, the program stops inside the second file, its first write made,
// with no race to lose.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> writes{0};

template <typename Write, typename Offset>
ssize_t WriteThenStop(const char* name, int fd, const void* buf, size_t n, Offset offset) {
  static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, name));
  const ssize_t w = real(fd, buf, n, offset);
  if (++writes == 2) raise(SIGSTOP);
  return w;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  return WriteThenStop<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite", fd, buf, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
  return WriteThenStop<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64", fd, buf, n,
                                                                       offset);
}
