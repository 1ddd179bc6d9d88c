// Text between the program's UTF-8 and the UTF-16 of Windows' interfaces.
//
// Windows file names are sequences of 16-bit units that need not be valid
// UTF-16 (a lone surrogate is allowed). Both directions are lossless: a lone
// surrogate becomes its three-byte generalized UTF-8 form and comes back as
// the same unit, so a name read from a directory opens the same file.
#ifndef ZONEWIPE_PLATFORM_WIDE_TEXT_H_
#define ZONEWIPE_PLATFORM_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace zw {

std::string WideToUtf8(std::u16string_view wide);
// Appends the UTF-8 form of one code point; a surrogate gets its generalized
// three-byte form.
void AppendUtf8(std::string& out, char32_t cp);
// A byte that starts no valid sequence becomes U+FFFD; program texts and
// names that came from WideToUtf8 never hold one.
std::u16string Utf8ToWide(std::string_view text);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIDE_TEXT_H_
