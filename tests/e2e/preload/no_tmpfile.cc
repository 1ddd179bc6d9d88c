// Loaded into the program under test with LD_PRELOAD: an open with O_TMPFILE
// fails as it does on a file system that cannot make a file without a name
// (EOPNOTSUPP), so that the program takes its other way there.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

namespace {

template <typename Open>
int OpenWithoutTmpfile(const char* name, const char* path, int flags, va_list args) {
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenWithoutTmpfile<int (*)(const char*, int, ...)>("open", path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenWithoutTmpfile<int (*)(const char*, int, ...)>("open64", path, flags, args);
  va_end(args);
  return fd;
}
