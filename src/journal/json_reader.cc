/*
 * Parses JSON by recursive descent straight from a byte source, with one byte of look-ahead and no
 * copy of the whole text. Value and Skip both run Parse, which picks a branch by the value's first
 * byte and comes back to itself through Object and Array, one level deeper each time. Bytes are
 * looked at through Peek, which applies the line limit, and taken afterwards, so a failed match
 * leaves the byte in place for the next call or for the error's column. Errors leave as
 * exceptions.
 */
#include "journal/json_reader.h"

#include <cstdio>

#include "platform/utf8.h"
#include "platform/wide_text.h"

namespace zw {

void JsonReader::StartLine(int64_t limit) {
  // Peek measures from here and throws once more than `limit` bytes are taken, so a line of
  // exactly `limit` bytes can still have its line end looked at.
  lineStart_ = in_.Taken();
  lineLimit_ = limit;
}

void JsonReader::Fail(const std::string& what) const { FailAt(what, in_.Taken()); }

void JsonReader::FailAt(const std::string& what, int64_t at) const {
  // Columns count from 1: a fault at the line's first byte has at equal to lineStart_.
  throw JsonError(what + " at column " + std::to_string(at - lineStart_ + 1));
}

int JsonReader::Next() {
  for (;;) {
    const int c = Peek();
    // CR counts as white space in both modes, so a CR LF line end works with `lines` too; there
    // only the LF stops the loop.
    if (c == ' ' || c == '\t' || c == '\r' || (c == '\n' && !lines_)) {
      in_.Take();
      continue;
    }
    return c;
  }
}

bool JsonReader::Take(char c) {
  // Peek gives bytes as 0 to 255, so a plain char that is negative would not match without the
  // cast.
  if (Next() != static_cast<unsigned char>(c)) return false;
  in_.Take();
  return true;
}

void JsonReader::Expect(char c) {
  if (!Take(c)) Fail(std::string("expected '") + c + "'");
}

// The end of the input is accepted as well, so a last line needs no line feed.
void JsonReader::EndLine() {
  const int c = Next();
  if (c == '\n') {
    in_.Take();
  } else if (c != -1) {
    Fail("unexpected text after the value");
  }
}

// Looks no further than the word itself: in "truex" the x stays untaken, and the caller's next
// check for a comma, bracket or line end refuses it.
void JsonReader::Word(const char* word) {
  for (const char* w = word; *w; ++w) {
    if (Peek() != static_cast<unsigned char>(*w)) Fail("expected a value");
    in_.Take();
  }
}

// Keeps the number as text, so no digits or range are lost here. It stops at the first byte that
// cannot go on, and leaves that byte to the caller.
std::string JsonReader::Number() {
  std::string text;
  const auto take = [&] {
    text += static_cast<char>(Peek());
    in_.Take();
  };
  const auto digits = [&] {
    size_t n = 0;
    for (int c = Peek(); c >= '0' && c <= '9'; c = Peek(), ++n) take();
    return n;
  };
  if (Next() == '-') take();
  // Index of the first digit, past any minus: "-012" gives first 1 and whole 3, and is refused for
  // the 0 at index 1, while "-0" passes with whole 1.
  const size_t first = text.size();
  const size_t whole = digits();
  if (whole == 0) Fail("expected a value");
  if (whole > 1 && text[first] == '0') Fail("a number with a leading zero");
  if (Peek() == '.') {
    take();
    if (digits() == 0) Fail("a number without digits after its point");
  }
  if (Peek() == 'e' || Peek() == 'E') {
    take();
    if (Peek() == '+' || Peek() == '-') take();
    if (digits() == 0) Fail("a number without digits in its exponent");
  }
  return text;
}

uint32_t JsonReader::Hex4() {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) {
    const int h = Peek();
    if (h < 0) Fail("a short \\u escape");
    value <<= 4;
    if (h >= '0' && h <= '9') value |= static_cast<uint32_t>(h - '0');
    else if (h >= 'a' && h <= 'f') value |= static_cast<uint32_t>(h - 'a' + 10);
    else if (h >= 'A' && h <= 'F') value |= static_cast<uint32_t>(h - 'A' + 10);
    else Fail("a bad \\u escape");
    in_.Take();
  }
  return value;
}

std::string JsonReader::String() {
  std::string out;
  StringInto(&out);
  return out;
}

// The caller must have seen the opening quote, as it is taken unchecked. With a null `out` the
// string is checked in the same way but nothing is stored.
void JsonReader::StringInto(std::string* out) {
  in_.Take();  // the opening quote
  const auto append = [&](std::string_view bytes) {
    if (out) out->append(bytes);
  };
  for (;;) {
    const int c = Peek();
    if (c < 0) Fail("a string without its closing quote");
    if (c == '"') {
      in_.Take();
      return;
    }
    if (c < 0x20) Fail("a control character in a string");
    if (c != '\\') {
      // A character of up to four bytes: its lead byte says how many, and
      // the whole sequence must be valid UTF-8.
      char bytes[4] = {static_cast<char>(c)};
      const size_t n = Utf8LengthFromLead(static_cast<unsigned char>(c));
      if (n == 0) Fail("text that is not UTF-8");
      in_.Take();
      for (size_t k = 1; k < n; ++k) {
        const int next = Peek();
        // The end of the input, -1, is below 0x80 and so fails here too.
        if (next < 0x80 || next > 0xBF) Fail("text that is not UTF-8");
        bytes[k] = static_cast<char>(next);
        in_.Take();
      }
      // Continuation bytes in range are not enough: E0 80 80 has the right shape but is an
      // overlong form, hence the check of the sequence as a whole.
      if (Utf8SequenceLength(std::string_view(bytes, n), 0) != n) Fail("text that is not UTF-8");
      append(std::string_view(bytes, n));
      continue;
    }
    // Noted before the backslash is taken, so that a lone surrogate is reported at the start of
    // its escape and not behind it.
    const int64_t escape_at = in_.Taken();
    in_.Take();
    const int e = Peek();
    if (e < 0) Fail("a string without its closing quote");
    const char* simple = nullptr;
    switch (e) {
      case '"': simple = "\""; break;
      case '\\': simple = "\\"; break;
      case '/': simple = "/"; break;
      case 'b': simple = "\b"; break;
      case 'f': simple = "\f"; break;
      case 'n': simple = "\n"; break;
      case 'r': simple = "\r"; break;
      case 't': simple = "\t"; break;
      case 'u': break;
      default: Fail("a bad escape in a string");
    }
    in_.Take();
    if (simple) {
      append(simple);
      continue;
    }
    const uint32_t unit = Hex4();
    std::string character;
    if (unit >= 0xD800 && unit <= 0xDBFF && Peek() == '\\') {
      in_.Take();
      if (Peek() == 'u') {
        in_.Take();
        const uint32_t low = Hex4();
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(character, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          append(character);
          continue;
        }
      }
    } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
      if (out) *out += static_cast<char>(unit - 0xDC00);  // a raw byte
      continue;
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      AppendUtf8(character, unit);
      append(character);
      continue;
    }
    // A surrogate that is neither half of a pair nor one of the escapes
    // that stand for a byte.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    FailAt(std::string("a lone surrogate ") + escape +
               " in a string (alone, only \\udc80 to \\udcff are allowed: the bytes 0x80 to "
               "0xFF of a name that is not UTF-8)",
           escape_at);
  }
}

// With kKeep false `out` is null, so each use of it has to stay behind a kKeep test.
template <bool kKeep>
void JsonReader::Parse(JsonValue* out, int depth) {
  // The outermost value has the depth its caller passes; from 0 with a maximum of 8, depth 8 is
  // still read and 9 is refused.
  if (depth > maxDepth_) Fail("nested too deeply");
  const int c = Next();
  if (c < 0 || c == '\n') Fail("unexpected end of the line");
  if (c == '{') {
    if (kKeep) out->type = JsonValue::Type::kObject;
    Object([&](const std::string& key) {
      if (!kKeep) return Parse<false>(nullptr, depth + 1);
      if (out->Find(key)) Fail("repeated key \"" + key + "\"");
      // Key and value are added together, keeping both vectors in step for Find. The pointer to
      // the new item holds during the nested call, which grows only that item's own vectors.
      out->keys.push_back(key);
      out->items.emplace_back();
      Parse<true>(&out->items.back(), depth + 1);
    });
  } else if (c == '[') {
    if (kKeep) out->type = JsonValue::Type::kArray;
    Array([&] {
      if (!kKeep) return Parse<false>(nullptr, depth + 1);
      out->items.emplace_back();
      Parse<true>(&out->items.back(), depth + 1);
    });
  } else if (c == '"') {
    if (kKeep) out->type = JsonValue::Type::kString;
    StringInto(kKeep ? &out->text : nullptr);
  } else if (c == 't' || c == 'f') {
    Word(c == 't' ? "true" : "false");
    if (kKeep) {
      out->type = JsonValue::Type::kBool;
      out->boolean = c == 't';
    }
  } else if (c == 'n') {
    // Nothing to store: a fresh JsonValue is already kNull.
    Word("null");
  } else {
    // Every other byte ends up here, and Number refuses what starts no number, such as the ']'
    // after the comma in "[1,]".
    std::string number = Number();
    if (kKeep) {
      out->type = JsonValue::Type::kNumber;
      out->text = std::move(number);
    }
  }
}

JsonValue JsonReader::Value(int depth) {
  JsonValue value;
  Parse<true>(&value, depth);
  return value;
}

void JsonReader::Skip(int depth) { Parse<false>(nullptr, depth); }

}  // namespace zw
