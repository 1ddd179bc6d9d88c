#include <windows.h>

#include <random>
#include <string>

#include "platform/platform_error.h"
#include "platform/scratch_file.h"
#include "platform/wide_text.h"
#include "platform/win/error.h"
#include "platform/win/wide_path.h"

namespace zw {

ScratchFile::ScratchFile(const std::string& folder) : folder_(folder) {
  if (folder_.empty()) {
    wchar_t path[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH) throw WinSystemError("find", "the folder of temporary files", GetLastError());
    folder_ = Utf8(std::wstring(path, n));
  }
  // Deleted when its handle closes, as it does however the process ends.
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = folder_ + "\\zonewipe-scratch-" + std::to_string(random() % 1000000);
    handle_ = CreateFileW(Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) return;
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS || attempt == 100)
      throw WinSystemError("create a scratch file in", folder_, err);
  }
}

ScratchFile::~ScratchFile() { CloseHandle(handle_); }

namespace {

OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

void ScratchFile::Append(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    OVERLAPPED at = At(size_);
    DWORD written = 0;
    const DWORD piece = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    if (!WriteFile(handle_, p, piece, &written, &at) || written == 0)
      throw WinSystemError("write a scratch file in", folder_, GetLastError());
    p += written;
    n -= written;
    size_ += written;
  }
}

void ScratchFile::ReadAt(int64_t offset, void* out, size_t n) {
  char* p = static_cast<char*>(out);
  while (n > 0) {
    OVERLAPPED at = At(offset);
    DWORD read = 0;
    const DWORD piece = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    if (!ReadFile(handle_, p, piece, &read, &at) || read == 0)
      throw WinSystemError("read a scratch file in", folder_, GetLastError());
    p += read;
    n -= read;
    offset += read;
  }
}

}  // namespace zw
