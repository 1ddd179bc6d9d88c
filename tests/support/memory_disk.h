// An in-memory directory tree standing in for the disk in tests.
#ifndef ZONEWIPE_TESTS_SUPPORT_MEMORY_DISK_H_
#define ZONEWIPE_TESTS_SUPPORT_MEMORY_DISK_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace zw {

// Paths are "NAME" in the current directory or "DIR/NAME" (also with the
// full current path in front).
class MemoryDisk : public Disk {
 public:
  explicit MemoryDisk(std::string current_directory = "/work")
      : cwd(std::move(current_directory)) {}

  std::string CurrentDirectory() override { return cwd; }
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override;
  std::vector<std::string> FindSubdirectories(const std::string& name) override;
  std::unique_ptr<TextFile> OpenText(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override;
  std::unique_ptr<BinaryFile> OpenBinaryReadOnly(const std::string& path) override;
  // Each name is a file of its own: the first identity asked for a name is
  // kept for it.
  FileIdentity Identity(const std::string& path) override;

  // Key: path relative to the current directory ("A.BGL", "Scenery/B.BGL").
  std::map<std::string, std::string> files;
  // A full disk under a file (same key): its bytes from this offset on lie
  // in a hole the disk has no room for. A write there fails with ENOSPC; one
  // that reaches it is made with the system's calls, the first of which
  // writes the bytes before the hole and the next fails (a short write).
  std::map<std::string, int64_t> fullFrom;
  std::string cwd;
  int opens = 0;

 private:
  std::string Relative(const std::string& path) const;
  std::map<std::string, uint64_t> inodes_;
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_MEMORY_DISK_H_
