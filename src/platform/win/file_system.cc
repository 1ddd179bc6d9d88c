// The file system's primitives on Windows.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/os.h"
#include "platform/win/error.h"
#include "platform/win/wide_path.h"

namespace zw::os {

namespace {

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool IsRegularFile(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

HANDLE Native(intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// A synchronous handle's positioned read or write at `position`.
OVERLAPPED At(uint64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(position);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

// A FILETIME count of 100 ns ticks as seconds and nanoseconds.
void SplitTicks(int64_t ticks, int64_t& seconds, int64_t& nanoseconds) {
  seconds = ticks / 10000000;
  nanoseconds = ticks % 10000000 * 100;
}

}  // namespace

bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

namespace {

// GetCurrentDirectoryW or GetFullPathNameW of `root`; "C:\" keeps its
// separator, every other path has none at its end.
std::string FullPath(const std::string& root) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  const std::wstring wide = Wide(root);
  for (;;) {
    const DWORD n = root.empty()
                        ? GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data())
                        : GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()),
                                           buffer.data(), nullptr);
    if (n == 0) {
      if (root.empty()) throw WinSystemError("read", "the current directory", GetLastError());
      throw WinSystemError("open folder", root, GetLastError());
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(n);
  }
  if (!root.empty()) {
    const DWORD attributes = GetFileAttributesW(buffer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw WinSystemError("open folder", root, GetLastError());
    if (!IsDirectory(attributes)) throw WinSystemError("open folder", root, ERROR_DIRECTORY);
  }
  if (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
  return Utf8(buffer);
}

}  // namespace

std::string CurrentDirectory() { return FullPath(""); }

std::string FullFolderPath(const std::string& folder) { return FullPath(folder); }

// Lists every long name of the directory: the system's own patterns would
// also match the short 8.3 names.
void ListDirectory(const std::string& directory,
                   const std::function<bool(std::string_view)>& wanted,
                   std::vector<DirectoryEntry>& entries) {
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
    std::string name = Utf8(data.cFileName);
    if (name == "." || name == ".." || !wanted(name)) continue;
    if (IsDirectory(data.dwFileAttributes)) {
      entries.push_back({std::move(name), EntryKind::kFolder});
    } else if (IsRegularFile(data.dwFileAttributes)) {
      entries.push_back({std::move(name), EntryKind::kFile});
    }
  } while (FindNextFileW(find, &data));
  const DWORD err = GetLastError();
  FindClose(find);
  if (err != ERROR_NO_MORE_FILES) throw WinSystemError("search directory", dir, err);
}

// The folder's volume serial number and index, and its last write and
// change times, on NTFS and ReFS, which stamp a folder at every change of
// its entries; never on FAT and exFAT, which do not.
std::optional<DirectoryStamp> ReadDirectoryStamp(const std::string& directory) {
  const std::string path = directory.empty() ? "." : directory;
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
  DirectoryStamp stamp;
  DirectoryVersion& version = stamp.version;
  version.device = info.dwVolumeSerialNumber;
  version.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  SplitTicks(basic.LastWriteTime.QuadPart, version.modifiedSeconds, version.modifiedNanoseconds);
  SplitTicks(basic.ChangeTime.QuadPart, version.changedSeconds, version.changedNanoseconds);
  SplitTicks(static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) |
                                  now.dwLowDateTime),
             stamp.nowSeconds, stamp.nowNanoseconds);
  return stamp;
}

// The volume's serial number and the file's index on it.
FileIdentity IdentityOf(const std::string& path) {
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

// Windows has no limit of a process on the size of the files it writes.
uint64_t FileSizeLimit() { return UINT64_MAX; }

PlatformError FileSizeLimitError(const std::string& path) {
  return WinSystemError("write", path, ERROR_FILE_TOO_LARGE);
}

// Anything but a regular file (a directory, a device, a pipe) is refused
// with the system's reason or "not a regular file". A write through a
// handle opened for reading fails with the system's "access denied".
FileHandle::FileHandle(const std::string& path, Access access, const std::string& what)
    : path_(path) {
  const DWORD rights = access == Access::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE h = CreateFileW(Wide(path).c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw WinSystemError("open", what, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      IsDirectory(info.dwFileAttributes)) {
    CloseHandle(h);
    throw PlatformError("cannot open " + ShownPath(what) + ": not a regular file");
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    throw WinSystemError("open", what, err);
  }
  native_ = reinterpret_cast<intptr_t>(h);
  length_ = static_cast<int64_t>(size.QuadPart);
}

FileHandle::~FileHandle() { CloseHandle(Native(native_)); }

int64_t FileHandle::Length() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Native(native_), &size))
    throw WinSystemError("read the length of", path_, GetLastError());
  return static_cast<int64_t>(size.QuadPart);
}

size_t FileHandle::ReadAt(int64_t offset, uint8_t* out, size_t n) {
  if (offset < 0) throw PlatformError("cannot read " + ShownPath(path_) + ": offset before the start");
  size_t done = 0;
  while (done < n) {
    OVERLAPPED at = At(static_cast<uint64_t>(offset) + done);
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Native(native_), out + done, chunk, &got, &at)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      throw WinSystemError("read", path_, err);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t FileHandle::ReadNext(uint8_t* out, size_t n) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  if (!ReadFile(Native(native_), out, chunk, &got, nullptr)) {
    const DWORD err = GetLastError();
    if (err == ERROR_HANDLE_EOF) return 0;
    throw WinSystemError("read", path_, err);
  }
  return got;
}

// No read-ahead hint is given (FILE_FLAG_SEQUENTIAL_SCAN would be the POSIX
// one's): the system's cache reads ahead of positioned reads that follow one
// another by itself, and the flag is unmeasured here.
void FileHandle::AdviseSequential() {}

// Windows has no call that allocates a sparse file's clusters without
// writing them. A WriteFile that fails reports no byte written, and the
// put-back takes it at its word; one that writes less than it was given
// (as under wine, on a POSIX file system) is gone on with, and its bytes
// put back should the rest fail.
bool FileHandle::MakeRoom(int64_t, size_t, std::string&) { return true; }

size_t FileHandle::WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) {
  OVERLAPPED at = At(static_cast<uint64_t>(offset));
  const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
  DWORD written = 0;
  if (!WriteFile(Native(native_), data, chunk, &written, &at)) {
    reason = WinErrorText(GetLastError());
    return 0;
  }
  if (written == 0) reason = "no progress";
  return written;
}

}  // namespace zw::os
