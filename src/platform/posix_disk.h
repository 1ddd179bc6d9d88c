// The real file system.
#ifndef ZONEWIPE_PLATFORM_POSIX_DISK_H_
#define ZONEWIPE_PLATFORM_POSIX_DISK_H_

#include "platform/disk.h"

namespace zw {

// Adds no data members to Disk, so an object of this class carries no search position or open file
// of its own between calls.
class PosixDisk : public Disk {
 public:
  std::string CurrentDirectory() override;
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override;
  std::vector<std::string> FindSubdirectories(const std::string& name) override;
  // The caller owns the returned object, as with OpenBinary.
  std::unique_ptr<TextFile> OpenText(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_POSIX_DISK_H_
