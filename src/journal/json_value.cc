/*
 * Looks up members, parses a text held in memory through JsonReader, and writes strings in the
 * escaped form that the reader turns back into the same bytes.
 */
#include "journal/json_value.h"

#include <cstdint>
#include <cstdio>

#include "journal/byte_reader.h"
#include "journal/json_reader.h"
#include "platform/utf8.h"

namespace zw {

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (type != Type::kObject) return nullptr;
  // keys[i] belongs to items[i]; the search is linear, and the pointer lasts only while `items` is
  // unchanged.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return &items[i];
  return nullptr;
}

JsonValue ParseJson(std::string_view text, int max_depth) {
  ByteReader bytes(text);
  JsonReader reader(bytes, false, max_depth);
  JsonValue value = reader.Value(0);
  // Line feeds are white space in this mode, so only the real end gives -1.
  if (reader.Next() != -1) reader.Fail("unexpected text after the value");
  return value;
}

void AppendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t n = Utf8SequenceLength(bytes, i);
    char escape[8];
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out.append(bytes.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

}  // namespace zw
