// The real file system, written once over the system's primitives
// (platform/os.h). Paths are UTF-8; on Windows they become UTF-16 at the
// system's interfaces.
#ifndef ZONEWIPE_PLATFORM_SYSTEM_DISK_H_
#define ZONEWIPE_PLATFORM_SYSTEM_DISK_H_

#include <string>
#include <utility>

#include "platform/disk.h"

namespace zw {

// With a root folder, that folder plays the part of the current directory:
// relative paths and the searches of "" are taken inside it, and
// CurrentDirectory is its full path. The process's own current directory
// is neither used nor changed.
class SystemDisk : public Disk {
 public:
  SystemDisk() = default;
  explicit SystemDisk(std::string root) : root_(std::move(root)) {}
  std::string CurrentDirectory() override;
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override;
  std::vector<std::string> FindSubdirectories(const std::string& name) override;
  std::unique_ptr<TextFile> OpenText(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override;
  // A write through it fails with the system's reason.
  std::unique_ptr<BinaryFile> OpenBinaryReadOnly(const std::string& path) override;
  FileIdentity Identity(const std::string& path) override;
  // Vouches for a listing once the folder's last change has settled
  // (ChangeSettled), where the file system stamps a folder at every change
  // of its entries.
  std::optional<DirectoryVersion> ListingVersion(const std::string& directory) override;

 private:
  // `path` as the system is to open it: a relative one below the root.
  std::string Resolve(const std::string& path) const;

  std::string root_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_SYSTEM_DISK_H_
