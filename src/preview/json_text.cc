#include "preview/json_text.h"

#include <charconv>
#include <cmath>

namespace zw::preview {

namespace {

// The length of the well-formed UTF-8 sequence at the start of s, or 0.
size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void WriteUnicodeEscape(std::ostream& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char text[6] = {'\\', 'u', kHex[(code >> 12) & 15], kHex[(code >> 8) & 15],
                        kHex[(code >> 4) & 15], kHex[code & 15]};
  out.write(text, sizeof text);
}

}  // namespace

void WriteJsonString(std::ostream& out, std::string_view text, JsonContext context) {
  out.put('"');
  size_t i = 0;
  while (i < text.size()) {
    // Runs of plain characters are written in one piece.
    size_t run = i;
    while (run < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' ||
          (c == '<' && context == JsonContext::kScript))
        break;
      ++run;
    }
    out.write(text.data() + i, static_cast<std::streamsize>(run - i));
    i = run;
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.put('\\');
      out.put(static_cast<char>(c));
      ++i;
    } else if (c < 0x80) {  // a control character, DEL or "<" in a script
      WriteUnicodeEscape(out, c);
      ++i;
    } else if (const size_t length = Utf8SequenceLength(text.substr(i)); length > 0) {
      out.write(text.data() + i, static_cast<std::streamsize>(length));
      i += length;
    } else {
      WriteUnicodeEscape(out, 0xDC00 | c);  // one stray byte
      ++i;
    }
  }
  out.put('"');
}

void WriteJsonNumber(std::ostream& out, double value) {
  if (!std::isfinite(value)) {
    out << "null";
    return;
  }
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.write(text, result.ptr - text);
}

void WriteJsonInteger(std::ostream& out, int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.write(text, result.ptr - text);
}

}  // namespace zw::preview
