/*
 * Writes text to standard error or standard output, and turns a recorded output error into an
 * exception. Both writers share WriteText, which fetches the handle on each call and reports no
 * failure. CheckStandardOutput throws only for an error that WinConsoleOutput has kept.
 */
#include <windows.h>

#include <string>

#include "platform/line_ends.h"
#include "platform/native_platform.h"
#include "platform/wide_text.h"
#include "platform/win/error.h"

namespace zw {

namespace {

// To a console as UTF-16, elsewhere as bytes; line ends as CR LF.
void WriteText(DWORD which, std::string_view text) {
  const std::string crlf = WithCrLf(text);
  HANDLE handle = GetStdHandle(which);
  DWORD mode, written = 0;
  // This call succeeds only for a console, so its result picks the branch; the mode itself is not
  // used.
  if (GetConsoleMode(handle, &mode)) {
    const std::u16string wide = Utf8ToWide(crlf);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr);
  }
}

}  // namespace

void WriteErrorText(std::string_view text) { WriteText(STD_ERROR_HANDLE, text); }

void WriteOutputText(std::string_view text) { WriteText(STD_OUTPUT_HANDLE, text); }

void CheckStandardOutput() {
  if (const unsigned long error = WinConsoleOutput::WriteError())
    throw WinSystemError("write", "the standard output", error);
}

}  // namespace zw
