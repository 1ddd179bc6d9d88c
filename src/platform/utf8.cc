/*
 * Decodes one sequence: the lead byte gives the length, each continuation byte adds six bits, and
 * the result is then checked for range.
 */
#include "platform/utf8.h"

namespace zw {

Utf8Sequence DecodeUtf8(std::string_view text, size_t i, bool surrogates) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const size_t n = Utf8LengthFromLead(c);
  if (n == 0) return {0, 0};
  if (n == 1) return {1, c};
  static constexpr unsigned char kLeadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t cp = c & kLeadBits[n];
  const char32_t min = kMin[n];
  if (i + n > text.size()) return {0, 0};
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return {0, 0};
    // For C3 A9, (0x03 << 6) | 0x29 gives 0xE9.
    cp = (cp << 6) | (t & 0x3F);
  }
  // E0 80 80 passes the byte checks but yields 0, below the three-byte minimum 0x800.
  if (cp < min || cp > 0x10FFFF || (!surrogates && cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {n, cp};
}

}  // namespace zw
