#include "journal/json_value.h"

#include <cstdint>
#include <cstdio>

#include "platform/console.h"
#include "platform/wide_text.h"

namespace zw {
namespace {

class Parser {
 public:
  Parser(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

  JsonValue Whole() {
    JsonValue value = Value(0);
    SkipSpace();
    if (at_ != text_.size()) Fail("unexpected text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw JsonError(what + " at column " + std::to_string(at_ + 1));
  }

  void SkipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Take(c)) Fail(std::string("expected '") + c + "'");
  }

  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue Value(int depth) {
    if (depth > max_depth_) Fail("nested too deeply");
    SkipSpace();
    if (at_ >= text_.size()) Fail("unexpected end of the line");
    JsonValue value;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.type = JsonValue::Type::kObject;
      if (Take('}')) return value;
      do {
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a key");
        std::string key = String();
        if (value.Find(key)) Fail("repeated key \"" + key + "\"");
        Expect(':');
        value.keys.push_back(std::move(key));
        value.items.push_back(Value(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++at_;
      value.type = JsonValue::Type::kArray;
      if (Take(']')) return value;
      do value.items.push_back(Value(depth + 1));
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.type = JsonValue::Type::kString;
      value.text = String();
    } else if (TakeWord("true")) {
      value.type = JsonValue::Type::kBool;
      value.boolean = true;
    } else if (TakeWord("false")) {
      value.type = JsonValue::Type::kBool;
    } else if (TakeWord("null")) {
    } else {
      value.type = JsonValue::Type::kNumber;
      value.text = Number();
    }
    return value;
  }

  std::string Number() {
    const size_t start = at_;
    const auto digits = [&] {
      const size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const size_t first = at_;
    const size_t whole = digits();
    if (whole == 0) Fail("expected a value");
    if (whole > 1 && text_[first] == '0') Fail("a number with a leading zero");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) Fail("a number without digits after its point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) Fail("a number without digits in its exponent");
    }
    return std::string(text_.substr(start, at_ - start));
  }

  uint32_t Hex4() {
    if (at_ + 4 > text_.size()) Fail("a short \\u escape");
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = text_[at_++];
      value <<= 4;
      if (h >= '0' && h <= '9') value |= h - '0';
      else if (h >= 'a' && h <= 'f') value |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') value |= h - 'A' + 10;
      else Fail("a bad \\u escape");
    }
    return value;
  }

  std::string String() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) Fail("a string without its closing quote");
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) Fail("a control character in a string");
      if (c != '\\') {
        const size_t n = Utf8SequenceLength(text_, at_);
        if (n == 0) Fail("text that is not UTF-8");
        out.append(text_.substr(at_, n));
        at_ += n;
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) Fail("a string without its closing quote");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const uint32_t unit = Hex4();
          if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            const size_t back = at_;
            at_ += 2;
            const uint32_t low = Hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            at_ = back;
          }
          if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out += static_cast<char>(unit - 0xDC00);  // a raw byte
          } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            Fail("a lone surrogate in a string");
          } else {
            AppendUtf8(out, unit);
          }
          break;
        }
        default:
          Fail("a bad escape in a string");
      }
    }
  }

  std::string_view text_;
  int max_depth_;
  size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (type != Type::kObject) return nullptr;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return &items[i];
  return nullptr;
}

JsonValue ParseJson(std::string_view text, int max_depth) {
  return Parser(text, max_depth).Whole();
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
