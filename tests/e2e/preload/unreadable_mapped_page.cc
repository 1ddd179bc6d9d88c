// Loaded into the program under test with LD_PRELOAD: every mapping of a
// file of two pages or more gets, in place of the page that holds its middle
// byte, a page that cannot be read (an empty memory file mapped there), as a
// failing disk leaves it: reading it raises SIGBUS while the file keeps its
// size.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

using Mmap = void* (*)(void*, size_t, int, int, int, off_t);

void* MapWithAPageLost(const char* name, void* addr, size_t length, int prot, int flags, int fd,
                       off_t offset) {
  static const auto real = reinterpret_cast<Mmap>(dlsym(RTLD_NEXT, name));
  void* at = real(addr, length, prot, flags, fd, offset);
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (at == MAP_FAILED || fd < 0 || (flags & MAP_FIXED) || length < 2 * page) return at;
  const int empty = memfd_create("unreadable", 0);
  if (empty < 0) return at;
  const uintptr_t lost = (reinterpret_cast<uintptr_t>(at) + length / 2) & ~(page - 1);
  real(reinterpret_cast<void*>(lost), page, PROT_READ, MAP_SHARED | MAP_FIXED, empty, 0);
  close(empty);
  return at;
}

}  // namespace

extern "C" void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return MapWithAPageLost("mmap", addr, length, prot, flags, fd, offset);
}

extern "C" void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) {
  return MapWithAPageLost("mmap64", addr, length, prot, flags, fd, offset);
}
