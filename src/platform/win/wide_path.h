// Paths and names at the Windows interfaces: UTF-8 in the program, UTF-16
// as wchar_t strings at the system's calls (see wide_text.h).
#ifndef ZONEWIPE_PLATFORM_WIN_WIDE_PATH_H_
#define ZONEWIPE_PLATFORM_WIN_WIDE_PATH_H_

#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace zw {

inline std::wstring Wide(std::string_view utf8) {
  const std::u16string w = Utf8ToWide(utf8);
  return std::wstring(w.begin(), w.end());
}

inline std::string Utf8(std::wstring_view wide) {
  return WideToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIN_WIDE_PATH_H_
