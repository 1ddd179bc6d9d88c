// Scratch files on POSIX systems: a file without a name (O_TMPFILE) where
// the file system makes one, else one whose name is removed at once.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/os.h"
#include "platform/platform_error.h"
#include "platform/posix/signal_hold.h"

namespace zw::os {

std::string TemporaryFolder() {
  const char* tmp = getenv("TMPDIR");
  return tmp && tmp[0] ? tmp : "/tmp";
}

FileHandle::FileHandle(Scratch scratch) : path_("a scratch file in " + scratch.folder) {
  const std::string& folder = scratch.folder;
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      throw SystemError("create a scratch file in", folder, errno);
    // A name for as long as it takes to remove it, with no signal between.
    std::string name = folder + "/zonewipe-scratch-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    SignalHold hold;
    fd = mkstemp(buffer.data());
    if (fd < 0) throw SystemError("create a scratch file in", folder, errno);
    unlink(buffer.data());
  }
  native_ = fd;
}

}  // namespace zw::os
