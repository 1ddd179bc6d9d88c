// The file system as the program sees it: the current directory, directory
// searches with DOS wildcards, text files read by lines and binary files with
// positioned reads and writes. Failures throw PlatformError.
#ifndef ZONEWIPE_PLATFORM_DISK_H_
#define ZONEWIPE_PLATFORM_DISK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"

namespace zw {

class TextFile {
 public:
  virtual ~TextFile() = default;
  // The next line without its line end (CR LF or LF; a last line without a
  // line end counts). False at the end of the file. On the real disk a line
  // longer than kMaxTextLine bytes (its line end not counted) is a read
  // failure.
  virtual bool ReadLine(std::string& line) = 0;
};

// Zone-list lines are a few dozen bytes; this bound keeps a hostile file from
// making the program read a line of any length into memory.
inline constexpr size_t kMaxTextLine = 1 << 20;

// The bytes a write replaces, as the file held them before it: what a write
// that fails partway puts back.
class ReplacedBytes {
 public:
  // Fills `out` with the bytes [offset, offset + n), which lie inside the
  // write.
  virtual void Get(int64_t offset, uint8_t* out, size_t n) const = 0;

 protected:
  ~ReplacedBytes() = default;
};

// Replaced bytes held in one buffer: those from `begin` on at `bytes`.
class ReplacedBuffer final : public ReplacedBytes {
 public:
  ReplacedBuffer(int64_t begin, const uint8_t* bytes) : begin_(begin), bytes_(bytes) {}
  void Get(int64_t offset, uint8_t* out, size_t n) const override {
    std::memcpy(out, bytes_ + (offset - begin_), n);
  }

 private:
  int64_t begin_;
  const uint8_t* bytes_;
};

class BinaryFile {
 public:
  virtual ~BinaryFile() = default;
  // The file's length as it is now (asked of the file system on every call,
  // so another program's truncation shows).
  virtual int64_t Length() = 0;
  // The length the file had when it was opened; the real files took it
  // then, so asking costs nothing.
  virtual int64_t LengthAtOpen() { return Length(); }
  // Reads n bytes at offset (>= 0); bytes past the end read as zero. Returns
  // how many bytes came from the file.
  virtual size_t ReadAt(int64_t offset, uint8_t* out, size_t n) = 0;
  // Writes the part of the n bytes that lies inside the file, whole or not at
  // all: a write that fails partway (a full disk) puts back the bytes it had
  // written before it throws. The real files read the bytes they replace
  // first, to have them at hand; WriteReplacing spares that read.
  virtual void WriteAt(int64_t offset, const uint8_t* data, size_t n) = 0;
  // WriteAt, told the bytes it replaces (those of the part inside the file).
  // A file whose writes never fail partway need not override it.
  virtual void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                              const ReplacedBytes& replaced) {
    (void)replaced;
    WriteAt(offset, data, n);
  }

 protected:
  // WriteReplacing with the replaced bytes read from the file first: WriteAt
  // of a file `length` bytes long at its open.
  void WriteReadingFirst(int64_t offset, const uint8_t* data, size_t n, int64_t length);
};

// A file's identity: two names of one file (links) have the same.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// What a directory's inode and timestamps say about its entries: two equal
// versions of a directory mean that no entry was added, removed or renamed
// between the two reads.
struct DirectoryVersion {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  bool operator==(const DirectoryVersion&) const = default;
};

class Disk {
 public:
  virtual ~Disk() = default;
  // The current directory's full path, without a trailing separator (except
  // for the root, "/").
  virtual std::string CurrentDirectory() = 0;
  // The regular files of `directory` (empty = the current directory) whose
  // names match `pattern` ignoring letter case, sorted by upper-cased name.
  // A pattern holding "/" or "\" matches nothing.
  virtual std::vector<std::string> Search(const std::string& directory,
                                          const std::string& pattern) = 0;
  // The subdirectories of the current directory whose names equal `name`
  // ignoring letter case, in name order.
  virtual std::vector<std::string> FindSubdirectories(const std::string& name) = 0;
  virtual std::unique_ptr<TextFile> OpenText(const std::string& path) = 0;
  // Opens for positioned reading and writing.
  virtual std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) = 0;
  // Opens for positioned reading only: never for writing, never creating;
  // a write to the file fails. Not every disk offers it (the default throws).
  virtual std::unique_ptr<BinaryFile> OpenBinaryReadOnly(const std::string& path);
  // The identity of the file at `path`, links followed. Not every disk
  // offers it (the default throws).
  virtual FileIdentity Identity(const std::string& path);
  // The version of `directory` (empty = the current directory) now, for
  // telling whether a search made after this call still holds: it does while
  // the version reads the same. nullopt when the version cannot vouch for
  // that, as when the directory changed so recently that a further change
  // may leave its timestamps as they are. This default never vouches.
  virtual std::optional<DirectoryVersion> ListingVersion(const std::string& directory) {
    (void)directory;
    return std::nullopt;
  }
};

// A file system stamps a change with a clock that may lag the one read here
// and keeps the stamp at a coarse granularity (two seconds on FAT), so two
// changes close together may carry one stamp. A version is trusted only once
// its last change lies at least this long before the time it was read.
inline constexpr int64_t kSettledSeconds = 2;

// Whether a change stamped `changed` (seconds, nanoseconds) lies at least
// kSettledSeconds before `now`; false for a stamp in the future.
bool ChangeSettled(int64_t changed_s, int64_t changed_ns, int64_t now_s, int64_t now_ns);

// "*" is any run of characters (also empty), "?" exactly one; letter case is
// ignored; the whole name must match.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// A path as it is shown to the user: the program joins a path's parts with
// "/", which Windows takes too, but Windows users write "\", and so it is
// shown there. Elsewhere the path as it is.
std::string ShownPath(std::string_view path);

// A path's folder and its last name: "d/A.BGL" gives "d" and "A.BGL", a bare
// name the folder "." (on Windows "\\" separates too).
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts SplitPath(std::string_view path);

// Whether two names in one folder are one entry: byte for byte on POSIX,
// ignoring the letter case of ASCII on Windows.
bool SameNameInFolder(std::string_view a, std::string_view b);

// The order of a directory search: by the names upper-cased, in byte order;
// names that differ only in case by their own bytes.
void SortByUpperCaseName(std::vector<std::string>& names);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_DISK_H_
