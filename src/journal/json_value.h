// JSON values held whole, for the journal's record lines: objects, arrays,
// strings, numbers, true, false and null, nested at most a few levels deep
// (read by JsonReader, which also reads values piece by piece).
// Strings are byte strings: "\udc80" to "\udcff" standing alone are the raw
// bytes 0x80 to 0xFF (how the journal keeps names that are not UTF-8).
#ifndef ZONEWIPE_JOURNAL_JSON_VALUE_H_
#define ZONEWIPE_JOURNAL_JSON_VALUE_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zw {

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  // A number as written; a string's bytes.
  std::string text;
  std::vector<JsonValue> items;  // an array's items; an object's values
  std::vector<std::string> keys;  // an object's keys, one per value

  // The member `key` of an object; null when absent or not an object.
  const JsonValue* Find(std::string_view key) const;
};

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses one whole JSON text (white space around it allowed). Throws
// JsonError naming what is wrong: bad syntax, text that is not UTF-8, a
// repeated key, nesting deeper than `max_depth`.
JsonValue ParseJson(std::string_view text, int max_depth = 8);

// Appends `bytes` as a JSON string literal: valid UTF-8 as it is (quote,
// backslash and control characters escaped), every other byte as "\udcXX",
// so that ParseJson gives back the very same bytes.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JSON_VALUE_H_
