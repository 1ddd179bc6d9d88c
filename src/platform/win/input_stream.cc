/*
 * Opens a file, or standard input when the path is "-", and reads it as raw bytes. The constructor
 * either leaves a usable handle in native_ for Read or throws. own_ records which case it was, so
 * that standard input is never closed here.
 */
#include <windows.h>

#include <algorithm>

#include "platform/os.h"
#include "platform/platform_error.h"
#include "platform/win/error.h"
#include "platform/win/wide_path.h"

namespace zw::os {

InputHandle::InputHandle(const std::string& path, const std::string& name)
    : name_(name), own_(path != "-") {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (own_) {
    h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw WinSystemError("open", name + " for reading", GetLastError());
  } else if (h == nullptr || h == INVALID_HANDLE_VALUE) {
    throw PlatformError("cannot open " + name + " for reading: there is none");
  }
  // Only a disk file is asked for its length; for a pipe or console size_ is not set here.
  if (GetFileType(h) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER length;
    if (!GetFileInformationByHandle(h, &info) || !GetFileSizeEx(h, &length)) {
      // Taken before CloseHandle, which may change it. The destructor does not run when a
      // constructor throws, so the handle is closed here.
      const DWORD err = GetLastError();
      if (own_) CloseHandle(h);
      throw WinSystemError("open", name + " for reading", err);
    }
    size_ = static_cast<int64_t>(length.QuadPart);
  }
  native_ = reinterpret_cast<intptr_t>(h);
}

InputHandle::~InputHandle() {
  if (own_) CloseHandle(reinterpret_cast<HANDLE>(native_));
}

size_t InputHandle::Read(uint8_t* out, size_t n) {
  DWORD got = 0;
  // A request above 1 GiB is cut to that to fit a DWORD, so a caller can get fewer than n bytes.
  if (!ReadFile(reinterpret_cast<HANDLE>(native_), out,
                static_cast<DWORD>(std::min<size_t>(n, 1u << 30)), &got, nullptr)) {
    const DWORD err = GetLastError();
    // A pipe whose writer has closed it is at its end.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    throw WinSystemError("read", name_, err);
  }
  return got;
}

}  // namespace zw::os
