/*
 * Converts between UTF-16 units and UTF-8 bytes in one pass each way, with no state kept between
 * calls. WideToUtf8 joins surrogate pairs and hands each code point to AppendUtf8. Utf8ToWide
 * decodes one sequence at a time and splits code points from 0x10000 up into pairs again.
 */
#include "platform/wide_text.h"

#include "platform/utf8.h"

namespace zw {

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Surrogates land here too: 0xD800 gives ED A0 80.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t u = wide[i];
    // A high unit at the end of the text, or with no low unit after it, goes to the else branch.
    if (IsHigh(u) && i + 1 < wide.size() && IsLow(wide[i + 1])) {
      // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(wide[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate keeps its own value
    }
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Three-byte surrogates are accepted: they are how lone units travel.
    const Utf8Sequence sequence = DecodeUtf8(text, i, true);
    if (sequence.length == 0) {
      out += u'\uFFFD';
      // Advancing one byte retries at the next one; adding the zero length would loop forever.
      ++i;
      continue;
    }
    const char32_t cp = sequence.codePoint;
    const size_t n = sequence.length;
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

}  // namespace zw
