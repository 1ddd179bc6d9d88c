/*
 * Turns a Windows error code into UTF-8 text and joins it to the failed operation and path in a
 * PlatformError, which is returned for the caller to throw.
 */
#include "platform/win/error.h"

#include <windows.h>

#include "platform/disk.h"
#include "platform/wide_text.h"

namespace zw {

std::string WinErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the message and stores its address in buffer, hence the cast and the
  // LocalFree below.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n != 0 && buffer) {
    text = WideToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n));
    LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  // A code without a message still shows its number.
  if (text.empty()) text = "error " + std::to_string(error);
  return text;
}

PlatformError WinSystemError(const std::string& operation, const std::string& path,
                             unsigned long error) {
  return PlatformError("cannot " + operation + " " + ShownPath(path) + ": " + WinErrorText(error));
}

}  // namespace zw
