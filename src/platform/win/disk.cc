#include "platform/win/disk.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/span_write.h"
#include "platform/wide_text.h"
#include "platform/win/error.h"
#include "platform/win/stop_guard.h"

namespace zw {

namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u16string w = Utf8ToWide(utf8);
  return std::wstring(w.begin(), w.end());
}

std::string Utf8(const wchar_t* wide) {
  return WideToUtf8(reinterpret_cast<const char16_t*>(wide));
}

// Calls `visit(name, attributes)` for every entry of `directory` but "." and
// "..", with its long name.
template <typename Visit>
void ListDirectory(const std::string& directory, Visit visit) {
  std::string dir = directory.empty() ? "." : directory;
  std::string pattern = dir;
  if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return;  // nothing in it at all
    throw WinSystemError("search directory", dir, err);
  }
  do {
    const std::string name = Utf8(data.cFileName);
    if (name == "." || name == "..") continue;
    visit(name, data.dwFileAttributes);
  } while (FindNextFileW(find, &data));
  const DWORD err = GetLastError();
  FindClose(find);
  if (err != ERROR_NO_MORE_FILES) throw WinSystemError("search directory", dir, err);
}

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool IsRegularFile(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// Opens an existing regular file; anything else (a directory, a device, a
// pipe) is refused with the system's reason or "not a regular file". No
// read-ahead hint is given (FILE_FLAG_SEQUENTIAL_SCAN would be the POSIX
// disk's): the system's cache reads ahead of positioned reads that follow
// one another by itself, and the flag is unmeasured here.
HANDLE OpenRegular(const std::string& path, DWORD access, const std::string& what) {
  HANDLE h = CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw WinSystemError("open", what, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      IsDirectory(info.dwFileAttributes)) {
    CloseHandle(h);
    throw PlatformError("cannot open " + ShownPath(what) + ": not a regular file");
  }
  return h;
}

// A synchronous handle's positioned read or write at `position`.
OVERLAPPED At(uint64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

// Reads up to n bytes at offset; fewer only at the end of the file.
size_t ReadAtOffset(HANDLE h, int64_t offset, uint8_t* out, size_t n, const std::string& path) {
  size_t done = 0;
  while (done < n) {
    OVERLAPPED at = At(static_cast<uint64_t>(offset) + done);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(h, out + done, chunk, &got, &at)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      throw WinSystemError("read", path, err);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

class WinTextFile : public TextFile {
 public:
  WinTextFile(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
  ~WinTextFile() override { CloseHandle(h_); }

  bool ReadLine(std::string& line) override {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) break;
      any = true;
      const char c = buffer_[pos_++];
      if (c == '\n') break;
      // The CR of a CR LF line end does not count towards the bound.
      if (line.size() > kMaxTextLine || (line.size() == kMaxTextLine && c != '\r'))
        throw PlatformError("cannot read " + ShownPath(path_) + ": line " +
                            std::to_string(line_number_ + 1) + " is longer than " +
                            std::to_string(kMaxTextLine) + " bytes");
      line.push_back(c);
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_number_;
    return true;
  }

 private:
  bool Fill() {
    const size_t got = ReadAtOffset(h_, offset_, reinterpret_cast<uint8_t*>(buffer_),
                                    sizeof buffer_, path_);
    offset_ += static_cast<int64_t>(got);
    pos_ = 0;
    end_ = got;
    return got > 0;
  }

  HANDLE h_;
  std::string path_;
  char buffer_[1 << 16];
  size_t pos_ = 0, end_ = 0;
  int64_t offset_ = 0;
  size_t line_number_ = 0;
};

// The system calls a write to a file is made of.
class WinWriteCalls final : public SpanCalls {
 public:
  explicit WinWriteCalls(HANDLE h) : h_(h) {}

  // Windows has no call that allocates a sparse file's clusters without
  // writing them. A WriteFile that fails reports no byte written, and the
  // put-back takes it at its word; one that writes less than it was given
  // (as under wine, on a POSIX file system) is gone on with, and its bytes
  // put back should the rest fail.
  bool MakeRoom(int64_t, size_t, std::string&) override { return true; }

  size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) override {
    OVERLAPPED at = At(static_cast<uint64_t>(offset));
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h_, data, chunk, &written, &at)) {
      reason = WinErrorText(GetLastError());
      return 0;
    }
    if (written == 0) reason = "no progress";
    return written;
  }

 private:
  HANDLE h_;
};

// Its calls are a member, not a second base: a file with one base class is
// told from a MemoryWrittenFile by a cheap dynamic_cast at each open.
class WinBinaryFile final : public BinaryFile {
 public:
  WinBinaryFile(HANDLE h, std::string path, int64_t length)
      : h_(h), path_(std::move(path)), length_(length), calls_(h) {}
  ~WinBinaryFile() override { CloseHandle(h_); }

  int64_t LengthAtOpen() override { return length_; }

  // The length as the file system sees it now, so that another program's
  // truncation shows.
  int64_t Length() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h_, &size)) throw WinSystemError("read the length of", path_, GetLastError());
    return static_cast<int64_t>(size.QuadPart);
  }

  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    if (offset < 0) throw PlatformError("cannot read " + ShownPath(path_) + ": offset before the start");
    const size_t done = ReadAtOffset(h_, offset, out, n, path_);
    std::memset(out + done, 0, n - done);  // past the end
    return done;
  }

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    WriteReadingFirst(offset, data, n, length_);
  }

  void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                      const ReplacedBytes& replaced) override {
    // Never grow the file: only the part inside its length at open is
    // written.
    if (offset < 0 || offset >= length_) return;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
    StopGuard guard;  // a stop waits until the whole record is written or put back
    WriteSpan(calls_, path_, offset, data, n, replaced);
  }

 private:
  HANDLE h_;
  std::string path_;
  int64_t length_;
  WinWriteCalls calls_;
};

}  // namespace

std::string ShownPath(std::string_view path) {
  std::string shown(path);
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

std::string WinDisk::Resolve(const std::string& path) const {
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                                          (path.size() > 1 && path[1] == ':'));
  if (root_.empty() || absolute) return path;
  if (path.empty()) return root_;
  const char last = root_.back();
  return last == '\\' || last == '/' ? root_ + path : root_ + "\\" + path;
}

std::string WinDisk::CurrentDirectory() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  const std::wstring root = Wide(root_);
  for (;;) {
    const DWORD n = root_.empty()
                        ? GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data())
                        : GetFullPathNameW(root.c_str(), static_cast<DWORD>(buffer.size()),
                                           buffer.data(), nullptr);
    if (n == 0) {
      if (root_.empty()) throw WinSystemError("read", "the current directory", GetLastError());
      throw WinSystemError("open folder", root_, GetLastError());
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(n);
  }
  if (!root_.empty()) {
    const DWORD attributes = GetFileAttributesW(buffer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw WinSystemError("open folder", root_, GetLastError());
    if (!IsDirectory(attributes)) throw WinSystemError("open folder", root_, ERROR_DIRECTORY);
  }
  // "C:\" keeps its separator; every other path has none at its end.
  if (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
  return Utf8(buffer.c_str());
}

std::vector<std::string> WinDisk::Search(const std::string& directory,
                                         const std::string& pattern) {
  std::vector<std::string> names;
  if (pattern.find_first_of("/\\") != std::string::npos) return names;
  ListDirectory(Resolve(directory), [&](const std::string& name, DWORD attributes) {
    if (IsRegularFile(attributes) && WildcardMatch(pattern, name)) names.push_back(name);
  });
  SortByUpperCaseName(names);
  return names;
}

std::vector<std::string> WinDisk::FindSubdirectories(const std::string& name) {
  std::vector<std::string> found;
  const std::string wanted = ToUpperAscii(name);
  ListDirectory(Resolve(""), [&](const std::string& entry, DWORD attributes) {
    if (IsDirectory(attributes) && ToUpperAscii(entry) == wanted) found.push_back(entry);
  });
  std::sort(found.begin(), found.end());
  return found;
}

std::unique_ptr<TextFile> WinDisk::OpenText(const std::string& name) {
  const std::string path = Resolve(name);
  HANDLE h = OpenRegular(path, GENERIC_READ, path + " for reading");
  return std::make_unique<WinTextFile>(h, path);
}

namespace {

// A regular file opened with `access`, as a BinaryFile of its length now.
std::unique_ptr<BinaryFile> OpenRegularBinary(const std::string& path, DWORD access,
                                              const std::string& what) {
  HANDLE h = OpenRegular(path, access, what);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    throw WinSystemError("open", what, err);
  }
  return std::make_unique<WinBinaryFile>(h, path, static_cast<int64_t>(size.QuadPart));
}

}  // namespace

std::unique_ptr<BinaryFile> WinDisk::OpenBinary(const std::string& name) {
  const std::string path = Resolve(name);
  return OpenRegularBinary(path, GENERIC_READ | GENERIC_WRITE, path + " for reading and writing");
}

std::unique_ptr<BinaryFile> WinDisk::OpenBinaryReadOnly(const std::string& name) {
  const std::string path = Resolve(name);
  return OpenRegularBinary(path, GENERIC_READ, path + " for reading");
}

FileIdentity WinDisk::Identity(const std::string& name) {
  const std::string path = Resolve(name);
  // No access asked: only the file's information is read. Links are followed.
  HANDLE h = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw WinSystemError("stat", path, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  const DWORD err = GetLastError();
  CloseHandle(h);
  if (!ok) throw WinSystemError("stat", path, err);
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

namespace {

// A FILETIME count of 100 ns ticks as seconds and nanoseconds.
void SplitTicks(int64_t ticks, int64_t& seconds, int64_t& nanoseconds) {
  seconds = ticks / 10000000;
  nanoseconds = ticks % 10000000 * 100;
}

}  // namespace

std::optional<DirectoryVersion> WinDisk::ListingVersion(const std::string& directory) {
  const std::string path = directory.empty() ? Resolve(".") : Resolve(directory);
  HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;  // the search that follows reports it
  wchar_t fileSystem[MAX_PATH + 1] = {};
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  const bool ok =
      GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                    MAX_PATH + 1) &&
      GetFileInformationByHandle(h, &info) &&
      GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(h);
  if (!ok || !(std::wcscmp(fileSystem, L"NTFS") == 0 || std::wcscmp(fileSystem, L"ReFS") == 0))
    return std::nullopt;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  DirectoryVersion version;
  version.device = info.dwVolumeSerialNumber;
  version.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  SplitTicks(basic.LastWriteTime.QuadPart, version.modifiedSeconds, version.modifiedNanoseconds);
  SplitTicks(basic.ChangeTime.QuadPart, version.changedSeconds, version.changedNanoseconds);
  int64_t nowSeconds, nowNanoseconds;
  SplitTicks(static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) |
                                  now.dwLowDateTime),
             nowSeconds, nowNanoseconds);
  // The change time follows every change of the entries, as on POSIX.
  if (!ChangeSettled(version.changedSeconds, version.changedNanoseconds, nowSeconds,
                     nowNanoseconds))
    return std::nullopt;
  return version;
}

}  // namespace zw
