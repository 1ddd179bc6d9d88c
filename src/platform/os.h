// The operating system's primitives, declared once: what the portable
// platform code above them (the disk, the output files, the console) needs
// of the system, and no more. platform/posix and platform/win implement
// them, each with its own system calls; nothing else calls the system.
// Paths are UTF-8 here (on Windows the implementation converts them).
// Failures throw PlatformError with the system's own reason.
#ifndef ZONEWIPE_PLATFORM_OS_H_
#define ZONEWIPE_PLATFORM_OS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/platform_error.h"
#include "platform/span_write.h"

namespace zw::os {

// ---- Paths ----------------------------------------------------------------

// The separator the system's own paths are written with.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// Whether `c` separates a path's parts ("/", on Windows "\" as well).
constexpr bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Whether `path` is taken from the root of a drive or of the file system
// rather than from the current directory.
bool IsAbsolute(std::string_view path);

// The process's current directory, without a trailing separator (but for
// the root).
std::string CurrentDirectory();

// The full path of the folder `folder`; throws "cannot open folder FOLDER:
// ..." when it is not there or not a folder.
std::string FullFolderPath(const std::string& folder);

// ---- Directories ----------------------------------------------------------

enum class EntryKind { kFile, kFolder };

struct DirectoryEntry {
  std::string name;
  EntryKind kind;
};

// The entries of `directory` ("" = the current one) but "." and "..", in
// the system's order, whose names `wanted` takes: regular files and
// folders, links followed. Entries of any other kind (a device, a pipe, a
// link that leads nowhere) are left out. On Windows only the long names.
void ListDirectory(const std::string& directory,
                   const std::function<bool(std::string_view)>& wanted,
                   std::vector<DirectoryEntry>& entries);

// What a directory's stamps say now, with the time they were read.
struct DirectoryStamp {
  DirectoryVersion version;
  int64_t nowSeconds = 0;
  int64_t nowNanoseconds = 0;
};

// The stamps of `directory`; nullopt where they cannot be read or cannot
// follow a change of the entries (a file system that does not stamp a
// folder at every change of its entries).
std::optional<DirectoryStamp> ReadDirectoryStamp(const std::string& directory);

// The identity of the file at `path`, links followed.
FileIdentity IdentityOf(const std::string& path);

// ---- Files ----------------------------------------------------------------

// The limit on the size of the files this process writes, in bytes
// (UINT64_MAX for none), as it was at the first call.
uint64_t FileSizeLimit();
// The failure of a write to `path` that would cross that limit.
PlatformError FileSizeLimitError(const std::string& path);

// An open regular file, read and written at offsets. Its write calls are
// those a span write is made of.
class FileHandle final : public SpanCalls {
 public:
  enum class Access { kRead, kReadWrite };

  // Opens the existing regular file `path`; anything else (a folder, a
  // device, a pipe, which is never waited for) is refused. `what` names the
  // open in messages ("PATH for reading").
  FileHandle(const std::string& path, Access access, const std::string& what);
  // A scratch file: made empty in `folder`, for reading and writing, with no
  // name that outlives the handle however the program ends (where the
  // system cannot make a file without a name, it has one for an instant
  // while the end signals are held). Messages name it "a scratch file in
  // FOLDER".
  struct Scratch {
    const std::string& folder;
  };
  explicit FileHandle(Scratch scratch);
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // The length the file had when it was opened.
  int64_t LengthAtOpen() const { return length_; }
  // The length as the file system sees it now.
  int64_t Length();
  // Reads up to n bytes at offset (>= 0): fewer only at the end of the file.
  size_t ReadAt(int64_t offset, uint8_t* out, size_t n);
  // Reads up to n of the bytes that follow the last ones read this way
  // (from the start on): how many, 0 only at the end of the file.
  size_t ReadNext(uint8_t* out, size_t n);
  // Tells the system the file is to be read from start to end (a hint).
  void AdviseSequential();

  bool MakeRoom(int64_t offset, size_t n, std::string& reason) override;
  size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) override;

 private:
  std::string path_;
  intptr_t native_;      // the descriptor or the handle
  int64_t length_ = 0;
  bool holes_ = false;   // fewer blocks than its length needs
};

// A file read once, from its start to its end: a regular file, a pipe, a
// FIFO (which waits for its writer), or standard input ("-", left open at
// the end). A folder is refused.
class InputHandle {
 public:
  // `name` names it in messages.
  InputHandle(const std::string& path, const std::string& name);
  ~InputHandle();
  InputHandle(const InputHandle&) = delete;
  InputHandle& operator=(const InputHandle&) = delete;

  // Up to n bytes, waiting for at least one; 0 at the end.
  size_t Read(uint8_t* out, size_t n);
  // A regular file's length at the open; nullopt for a pipe, FIFO or
  // terminal.
  std::optional<int64_t> Size() const { return size_; }

 private:
  std::string name_;
  intptr_t native_;
  bool own_;
  std::optional<int64_t> size_;
};

// The system's folder of temporary files: $TMPDIR or /tmp, on Windows the
// user's.
std::string TemporaryFolder();

// ---- Output files ---------------------------------------------------------

// A file made beside `path`: without a name until PutInPlace (where the
// system offers that; elsewhere with a temporary name that an end of the
// program removes). One never put in place leaves nothing.
class OutputHandle {
 public:
  // Throws "cannot create PATH: ..." when it cannot be made.
  explicit OutputHandle(const std::string& path);
  ~OutputHandle();
  OutputHandle(const OutputHandle&) = delete;
  OutputHandle& operator=(const OutputHandle&) = delete;

  // Writes all n bytes at the end; false when that failed (the reason is
  // kept for WriteError).
  bool Write(const char* data, size_t n);
  // "cannot write PATH: ..." with the first failed write's reason.
  PlatformError WriteError() const;
  // Makes the bytes reach the disk; throws.
  void Sync();
  // Gives the file its name and closes it: a file of that name there by
  // then is replaced in one step (`replace`) or kept, and the call fails
  // with "a file of that name appeared meanwhile".
  void PutInPlace(bool replace);

 private:
  struct State;  // the system's own
  State* state_;
};

// From now on standard output takes bytes as they are (no line-end
// translation), for an output file written to it.
void StandardOutputAsBytes();

// Whether something has the name `path` now (a file, a folder, also a
// symbolic link that leads nowhere).
bool NameTaken(const std::string& path);

}  // namespace zw::os

#endif  // ZONEWIPE_PLATFORM_OS_H_
