// A JSON reader that takes a value at a time from a ByteReader: a value
// whole (JsonValue), or an object member by member and an array item by
// item, so that a line of any length is read without holding more of it
// than its reader keeps. Strings are byte strings, as in json_value.h.
#ifndef ZONEWIPE_JOURNAL_JSON_READER_H_
#define ZONEWIPE_JOURNAL_JSON_READER_H_

#include <cstdint>
#include <string>

#include "journal/byte_reader.h"
#include "journal/json_value.h"

namespace zw {

class JsonReader {
 public:
  // With `lines`, a line feed ends a line (and is no white space): the
  // input is JSON Lines. Values nest at most `max_depth` levels deep.
  JsonReader(ByteReader& in, bool lines, int max_depth = 8)
      : in_(in), lines_(lines), maxDepth_(max_depth) {}

  // A line starts here: columns in messages count from it, and a line
  // longer than `limit` bytes (its line end not counted) throws LineTooLong.
  void StartLine(int64_t limit = INT64_MAX);
  struct LineTooLong {};

  // The next byte after white space; -1 at the end of the input (with
  // `lines`, a line feed is the line's end and is returned, not taken).
  int Next();
  // Takes `c` when it comes next.
  bool Take(char c);
  void Expect(char c);
  // After white space, nothing more on the line: takes its line feed.
  void EndLine();

  // A string (next is its opening quote): its bytes.
  std::string String();
  // A number as written.
  std::string Number();
  // Any value, kept whole; `depth` is how deep it lies.
  JsonValue Value(int depth);
  // Any value, checked as Value checks it, not kept (repeated keys are not
  // looked for).
  void Skip(int depth);

  // An object (next is '{'): `member(key)` for each member, which takes
  // its value.
  template <class Member>
  void Object(Member member) {
    Expect('{');
    if (Take('}')) return;
    do {
      if (Next() != '"') Fail("expected a key");
      const std::string key = String();
      Expect(':');
      member(key);
    } while (Take(','));
    Expect('}');
  }
  // An array (next is '['): `item()` for each item, which takes it.
  template <class Item>
  void Array(Item item) {
    Expect('[');
    if (Take(']')) return;
    do item();
    while (Take(','));
    Expect(']');
  }

  // Throws JsonError: `what` at the column of the next byte (or of the
  // byte `at` bytes into the input).
  [[noreturn]] void Fail(const std::string& what) const;
  [[noreturn]] void FailAt(const std::string& what, int64_t at) const;

 private:
  int Peek() {
    if (in_.Taken() - lineStart_ > lineLimit_) throw LineTooLong{};
    return in_.Peek();
  }
  void Word(const char* word);
  uint32_t Hex4();
  void StringInto(std::string* out);
  template <bool kKeep>
  void Parse(JsonValue* out, int depth);

  ByteReader& in_;
  bool lines_;
  int maxDepth_;
  int64_t lineStart_ = 0;
  int64_t lineLimit_ = INT64_MAX;
};

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JSON_READER_H_
