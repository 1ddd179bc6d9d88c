/*
 * Serves file searches, opens and identities from the `files` map instead of a real disk. The
 * lookups first pass their path through `Relative`, so a name and its full path under `cwd` reach
 * the same entry. Text files read from their own copy of the contents, while binary files work on
 * the map's string itself, so edits show up in `files` at once and the entry must outlive the open
 * file. `fullFrom` limits how far binary writes get, which lets a test run a disk full partway
 * through a write.
 */
#include "support/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/buffered_text_file.h"
#include "platform/platform_error.h"
#include "platform/span_write.h"

namespace zw {

// With `cwd` "/work", "/work/A.BGL" becomes "A.BGL"; a path that lacks the prefix comes back as it
// is. The root needs its own case, since adding a slash there would give "//".
std::string MemoryDisk::Relative(const std::string& path) const {
  std::string prefix = cwd == "/" ? "/" : cwd + "/";
  if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
  return path;
}

std::vector<std::string> MemoryDisk::Search(const std::string& directory,
                                            const std::string& pattern) {
  std::vector<std::string> names;
  // A pattern names files of one folder only, so one with a separator finds nothing.
  if (pattern.find_first_of("/\\") != std::string::npos) return names;
  std::string dir = Relative(directory);
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  for (const auto& [path, contents] : files) {
    std::string parent, name = path;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      parent = path.substr(0, slash);
      name = path.substr(slash + 1);
    }
    if (parent == dir && WildcardMatch(pattern, name)) names.push_back(name);
  }
  // Names that differ only in case compare equal here; the stable sort keeps them in the map's
  // order, so the result is the same on each run.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ToUpperAscii(a) < ToUpperAscii(b);
  });
  return names;
}

std::vector<std::string> MemoryDisk::FindSubdirectories(const std::string& name) {
  std::vector<std::string> found;
  for (const auto& [path, contents] : files) {
    size_t slash = path.find('/');
    if (slash == std::string::npos) continue;
    std::string dir = path.substr(0, slash);
    // Several files may share a folder, which is listed once; spellings that differ in case count
    // as separate folders.
    if (ToUpperAscii(dir) == ToUpperAscii(name) &&
        std::find(found.begin(), found.end(), dir) == found.end())
      found.push_back(dir);
  }
  std::sort(found.begin(), found.end());
  return found;
}

namespace {

// The real disk's line reader over the file's bytes.
class MemoryTextFile final : public BufferedTextFile {
 public:
  MemoryTextFile(std::string path, std::string text)
      : BufferedTextFile(std::move(path)), text_(std::move(text)) {}

 private:
  size_t ReadPiece(char* out, size_t n) override {
    // `pos_` never passes the end, so at the end `copy` gives 0 instead of throwing.
    const size_t got = text_.copy(out, n, pos_);
    pos_ += got;
    return got;
  }

  std::string text_;
  size_t pos_ = 0;
};

class MemoryBinaryFile final : public BinaryFile, private SpanCalls {
 public:
  // A file opened read-only fails its writes. `fullFrom` is null or the
  // start of the hole no write can fill.
  MemoryBinaryFile(std::string& bytes, std::string path, bool readOnly,
                   const int64_t* fullFrom)
      : bytes_(bytes), path_(std::move(path)), readOnly_(readOnly), fullFrom_(fullFrom) {}
  int64_t Length() override { return static_cast<int64_t>(bytes_.size()); }
  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    // Bytes past the end read as zeros: 4 bytes asked at offset 8 of a 10-byte file give 2 from
    // the file, 2 zeros and a result of 2.
    std::memset(out, 0, n);
    if (offset >= Length()) return 0;
    size_t take = std::min(n, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(out, bytes_.data() + offset, take);
    return take;
  }
  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    WriteReadingFirst(offset, data, n, Length());
  }
  void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                      const ReplacedBytes& replaced) override {
    // Checked before the range, so a read-only file refuses even a write that lies wholly past the
    // end.
    if (readOnly_) throw SystemError("write", path_, EBADF);
    if (offset >= Length()) return;
    // The span is cut at the file's end, so a write never makes the file grow.
    WriteSpan(*this, path_, offset, data, std::min(n, bytes_.size() - static_cast<size_t>(offset)),
              replaced);
  }

 private:
  bool MakeRoom(int64_t, size_t, std::string&) override { return true; }
  size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) override {
    // With the hole at 100, 20 bytes at offset 90 are cut to 10 and reported as a short write; a
    // call at 100 then writes nothing and gives the reason.
    if (fullFrom_ && offset + static_cast<int64_t>(n) > *fullFrom_) {
      if (offset >= *fullFrom_) {
        reason = std::strerror(ENOSPC);
        return 0;
      }
      n = static_cast<size_t>(*fullFrom_ - offset);
    }
    std::memcpy(bytes_.data() + offset, data, n);
    return n;
  }

  std::string& bytes_;
  std::string path_;
  bool readOnly_;
  const int64_t* fullFrom_;
};

// The hole of a full disk under the file `name`, or null.
const int64_t* FullFrom(const std::map<std::string, int64_t>& fullFrom, const std::string& name) {
  const auto it = fullFrom.find(name);
  return it == fullFrom.end() ? nullptr : &it->second;
}

}  // namespace

std::unique_ptr<TextFile> MemoryDisk::OpenText(const std::string& path) {
  auto it = files.find(Relative(path));
  if (it == files.end())
    throw PlatformError("cannot open " + path + " for reading: No such file or directory");
  // Counted only once the name is found, so failed opens leave `opens` alone.
  ++opens;
  return std::make_unique<MemoryTextFile>(path, it->second);
}

std::unique_ptr<BinaryFile> MemoryDisk::OpenBinary(const std::string& path) {
  auto it = files.find(Relative(path));
  if (it == files.end())
    throw PlatformError("cannot open " + path +
                        " for reading and writing: No such file or directory");
  ++opens;
  return std::make_unique<MemoryBinaryFile>(it->second, path, false,
                                            FullFrom(fullFrom, it->first));
}

std::unique_ptr<BinaryFile> MemoryDisk::OpenBinaryReadOnly(const std::string& path) {
  auto it = files.find(Relative(path));
  if (it == files.end())
    throw PlatformError("cannot open " + path + " for reading: No such file or directory");
  ++opens;
  return std::make_unique<MemoryBinaryFile>(it->second, path, true, nullptr);
}

FileIdentity MemoryDisk::Identity(const std::string& path) {
  const std::string name = Relative(path);
  if (files.find(name) == files.end())
    throw PlatformError("cannot stat " + path + ": No such file or directory");
  // `emplace` leaves an existing entry alone, so a name keeps its first number; new names get 1,
  // 2, 3 and so on.
  const auto [it, added] = inodes_.emplace(name, inodes_.size() + 1);
  return FileIdentity{0, it->second};
}

}  // namespace zw
