/*
 * Writes JSON values straight to a stream. WriteJsonString copies a run of plain ASCII, then deals
 * with the one character or UTF-8 sequence that ended it, and repeats; each pass moves i forward,
 * so the loop ends.
 */
#include "preview/json_text.h"

#include <charconv>
#include <cmath>

#include "platform/utf8.h"

namespace zw::preview {

namespace {

// Four bits a digit, highest first: 0x1f comes out with the digits 001f.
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
    } else if (const size_t length = Utf8SequenceLength(text, i); length > 0) {
      out.write(text.data() + i, static_cast<std::streamsize>(length));
      i += length;
    } else {
      // The byte is at least 0x80 here, so the code falls in DC80 to DCFF: 0xE9 becomes dce9.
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
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.write(text, result.ptr - text);
}

void WriteJsonInteger(std::ostream& out, int64_t value) {
  // An int64_t needs at most 20 characters, sign included.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.write(text, result.ptr - text);
}

}  // namespace zw::preview
