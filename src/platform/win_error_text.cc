/*
 * Writes text to standard error, as UTF-16 to a console and as unconverted bytes to a pipe or
 * file.
 */
#include <windows.h>

#include <string>

#include "platform/native_platform.h"
#include "platform/wide_text.h"

namespace zw {

void WriteErrorText(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    // Expects bare line feeds: "a\nb" goes out as "a\r\nb".
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::u16string wide = Utf8ToWide(crlf);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr);
  }
}

}  // namespace zw
