// The real file system on Windows. Paths are UTF-8 in the program and UTF-16
// at the system's interfaces (see wide_text.h).
#ifndef ZONEWIPE_PLATFORM_WIN_DISK_H_
#define ZONEWIPE_PLATFORM_WIN_DISK_H_

#include <optional>
#include <string>
#include <utility>

#include "platform/disk.h"

namespace zw {

// With a root folder, that folder plays the part of the current directory:
// relative paths and the searches of "" are taken inside it, and
// CurrentDirectory is its full path. The process's own current directory
// is neither used nor changed.
class WinDisk : public Disk {
 public:
  WinDisk() = default;
  explicit WinDisk(std::string root) : root_(std::move(root)) {}
  std::string CurrentDirectory() override;
  // Lists every long name of the directory and matches it with
  // WildcardMatch: the system's own patterns would also match the short
  // 8.3 names.
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override;
  std::vector<std::string> FindSubdirectories(const std::string& name) override;
  std::unique_ptr<TextFile> OpenText(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override;
  // A write through it fails with the system's "access denied".
  std::unique_ptr<BinaryFile> OpenBinaryReadOnly(const std::string& path) override;
  // The volume's serial number and the file's index on it.
  FileIdentity Identity(const std::string& path) override;
  // The folder's volume serial number and index, and its last write and
  // change times, on NTFS and ReFS, which stamp a folder at every change of
  // its entries; never on FAT and exFAT, which do not.
  std::optional<DirectoryVersion> ListingVersion(const std::string& directory) override;

 private:
  // `path` with the root in front when it is relative.
  std::string Resolve(const std::string& path) const;
  std::string root_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIN_DISK_H_
