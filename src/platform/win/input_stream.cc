#include <windows.h>

#include <algorithm>

#include "platform/input_stream.h"
#include "platform/platform_error.h"
#include "platform/wide_text.h"
#include "platform/win/error.h"

namespace zw {
namespace {

class WinInputStream : public InputStream {
 public:
  WinInputStream(HANDLE h, bool own, std::string name, std::optional<int64_t> size)
      : h_(h), own_(own), name_(std::move(name)), size_(size) {}
  ~WinInputStream() override {
    if (own_) CloseHandle(h_);
  }

  size_t Read(uint8_t* out, size_t n) override {
    DWORD got = 0;
    if (!ReadFile(h_, out, static_cast<DWORD>(std::min<size_t>(n, 1u << 30)), &got, nullptr)) {
      const DWORD err = GetLastError();
      // A pipe whose writer has closed it is at its end.
      if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
      throw WinSystemError("read", name_, err);
    }
    return got;
  }

  std::optional<int64_t> Size() const override { return size_; }

 private:
  HANDLE h_;
  bool own_;
  std::string name_;
  std::optional<int64_t> size_;
};

}  // namespace

std::unique_ptr<InputStream> OpenInputStream(const std::string& path) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? kStandardInputName : path;
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  if (!standard_input) {
    const std::u16string wide = Utf8ToWide(path);
    h = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw WinSystemError("open", name + " for reading", GetLastError());
  } else if (h == nullptr || h == INVALID_HANDLE_VALUE) {
    throw PlatformError("cannot open " + name + " for reading: there is none");
  }
  std::optional<int64_t> size;
  if (GetFileType(h) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER length;
    if (!GetFileInformationByHandle(h, &info) || !GetFileSizeEx(h, &length)) {
      const DWORD err = GetLastError();
      if (!standard_input) CloseHandle(h);
      throw WinSystemError("open", name + " for reading", err);
    }
    size = static_cast<int64_t>(length.QuadPart);
  }
  return std::make_unique<WinInputStream>(h, !standard_input, name, size);
}

}  // namespace zw
