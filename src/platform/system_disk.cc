#include "platform/system_disk.h"

#include <algorithm>

#include "platform/buffered_text_file.h"
#include "platform/os.h"
#include "platform/span_write.h"
#include "platform/write_guard.h"

namespace zw {

namespace {

class SystemTextFile final : public BufferedTextFile {
 public:
  SystemTextFile(const std::string& path)
      : BufferedTextFile(path), file_(path, os::FileHandle::Access::kRead, path + " for reading") {}

 private:
  size_t ReadPiece(char* out, size_t n) override {
    return file_.ReadNext(reinterpret_cast<uint8_t*>(out), n);
  }

  os::FileHandle file_;
};

// Its file handle is a member, not a second base: a file with one base
// class is told from a MemoryWrittenFile by a cheap dynamic_cast at each
// open.
class SystemBinaryFile final : public BinaryFile {
 public:
  SystemBinaryFile(const std::string& path, os::FileHandle::Access access, const std::string& what)
      : path_(path), file_(path, access, what), size_limit_(os::FileSizeLimit()) {
    file_.AdviseSequential();
  }

  int64_t LengthAtOpen() override { return file_.LengthAtOpen(); }
  int64_t Length() override { return file_.Length(); }

  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    const size_t done = file_.ReadAt(offset, out, n);
    std::fill(out + done, out + n, uint8_t{0});  // past the end
    return done;
  }

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    WriteReadingFirst(offset, data, n, file_.LengthAtOpen());
  }

  void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                      const ReplacedBytes& replaced) override {
    // Never grow the file: only the part inside its length at open is written.
    const int64_t length = file_.LengthAtOpen();
    if (offset < 0 || offset >= length) return;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length - offset));
    // A write that would cross the file size limit fails whole, before any
    // of its bytes is written, so no record is half-written.
    if (static_cast<uint64_t>(offset) + n > size_limit_) throw os::FileSizeLimitError(path_);
    const WriteGuard guard;
    WriteSpan(file_, path_, offset, data, n, replaced);
  }

 private:
  std::string path_;
  os::FileHandle file_;
  uint64_t size_limit_;
};

}  // namespace

std::string SystemDisk::Resolve(const std::string& path) const {
  if (root_.empty() || os::IsAbsolute(path)) return path;
  if (path.empty()) return root_;
  return os::IsSeparator(root_.back()) ? root_ + path : root_ + os::kSeparator + path;
}

std::string SystemDisk::CurrentDirectory() {
  return root_.empty() ? os::CurrentDirectory() : os::FullFolderPath(root_);
}

std::vector<std::string> SystemDisk::Search(const std::string& directory,
                                            const std::string& pattern) {
  std::vector<std::string> names;
  if (pattern.find_first_of("/\\") != std::string::npos) return names;
  std::vector<os::DirectoryEntry> entries;
  os::ListDirectory(
      Resolve(directory), [&](std::string_view name) { return WildcardMatch(pattern, name); },
      entries);
  for (os::DirectoryEntry& entry : entries)
    if (entry.kind == os::EntryKind::kFile) names.push_back(std::move(entry.name));
  SortByUpperCaseName(names);
  return names;
}

std::vector<std::string> SystemDisk::FindSubdirectories(const std::string& name) {
  std::vector<std::string> found;
  const std::string wanted = ToUpperAscii(name);
  std::vector<os::DirectoryEntry> entries;
  os::ListDirectory(
      Resolve(""), [&](std::string_view entry) { return ToUpperAscii(entry) == wanted; }, entries);
  for (os::DirectoryEntry& entry : entries)
    if (entry.kind == os::EntryKind::kFolder) found.push_back(std::move(entry.name));
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<DirectoryVersion> SystemDisk::ListingVersion(const std::string& directory) {
  const std::optional<os::DirectoryStamp> stamp = os::ReadDirectoryStamp(Resolve(directory));
  if (!stamp) return std::nullopt;
  // The change time follows every change of the entries and, unlike the
  // modification time, cannot be set back by a program.
  if (!ChangeSettled(stamp->version.changedSeconds, stamp->version.changedNanoseconds,
                     stamp->nowSeconds, stamp->nowNanoseconds))
    return std::nullopt;
  return stamp->version;
}

std::unique_ptr<TextFile> SystemDisk::OpenText(const std::string& name) {
  return std::make_unique<SystemTextFile>(Resolve(name));
}

std::unique_ptr<BinaryFile> SystemDisk::OpenBinary(const std::string& name) {
  const std::string path = Resolve(name);
  return std::make_unique<SystemBinaryFile>(path, os::FileHandle::Access::kReadWrite,
                                            path + " for reading and writing");
}

std::unique_ptr<BinaryFile> SystemDisk::OpenBinaryReadOnly(const std::string& name) {
  const std::string path = Resolve(name);
  return std::make_unique<SystemBinaryFile>(path, os::FileHandle::Access::kRead,
                                            path + " for reading");
}

FileIdentity SystemDisk::Identity(const std::string& name) { return os::IdentityOf(Resolve(name)); }

}  // namespace zw
