#include "platform/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/platform_error.h"

namespace zw {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    stdout_ = &std::cout;
    return;
  }
  std::vector<char> name(path_.begin(), path_.end());
  const std::string suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw SystemError("create", path_, errno);
  // The file's mode as a plain create would give it.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temporary_ = name.data();
  file_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!file_) {
    const int err = errno;
    std::remove(temporary_.c_str());
    throw SystemError("create", path_, err);
  }
}

OutputFile::~OutputFile() {
  if (!committed_ && !temporary_.empty()) {
    file_.close();
    std::remove(temporary_.c_str());
  }
}

void OutputFile::Commit() {
  stream().flush();
  if (stdout_) {
    if (!*stdout_) throw PlatformError("cannot write the standard output");
    committed_ = true;
    return;
  }
  file_.close();
  if (!file_) throw SystemError("write", path_, errno ? errno : EIO);
  // The bytes reach the disk before the name does, so a power cut after the
  // rename cannot leave a journal or report that is there but empty.
  const int fd = open(temporary_.c_str(), O_RDONLY);
  if (fd < 0) throw SystemError("write", path_, errno);
  const int synced = fsync(fd);
  const int err = errno;
  close(fd);
  if (synced != 0) throw SystemError("write", path_, err);
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) throw SystemError("write", path_, errno);
  committed_ = true;
}

}  // namespace zw
