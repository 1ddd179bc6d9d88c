// A disk that never writes: its binary files are opened for reading only,
// and what is written to them is kept in memory instead, per file (by its
// identity, not its name), for as long as the OverlayDisk lives. A later
// open of the same file, under any of its names, reads the bytes written
// before. Only the bytes that differ from the file's are held, never a
// whole file. Everything else is the underlying disk's.
#ifndef ZONEWIPE_PLATFORM_OVERLAY_DISK_H_
#define ZONEWIPE_PLATFORM_OVERLAY_DISK_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace zw {

class OverlayDisk : public Disk {
 public:
  // Runs of changed bytes of one file, by offset; disjoint, not adjacent.
  using Changes = std::map<int64_t, std::vector<uint8_t>>;

  explicit OverlayDisk(Disk& base) : base_(base) {}

  std::string CurrentDirectory() override { return base_.CurrentDirectory(); }
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override {
    return base_.Search(directory, pattern);
  }
  std::string FindSubdirectory(const std::string& name) override {
    return base_.FindSubdirectory(name);
  }
  std::unique_ptr<TextFile> OpenText(const std::string& path) override {
    return base_.OpenText(path);
  }
  // Opens the file for reading; its writes go to the overlay.
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenForReading(const std::string& path) override {
    return base_.OpenForReading(path);
  }

  // The changed bytes of every file written so far.
  const std::map<FileIdentity, Changes>& changes() const { return changes_; }

 private:
  Disk& base_;
  std::map<FileIdentity, Changes> changes_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_OVERLAY_DISK_H_
