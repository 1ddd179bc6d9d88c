/*
 * Checks the JSON string writer and the parser together, then the parser alone. Strings go out
 * through AppendJsonString and back through ParseJson; a fixed text exercises nested lookup with
 * Find, and malformed texts must raise JsonError.
 */
#include "journal/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

// Every byte string, UTF-8 or not, comes back as the very same bytes.
TEST(JsonValueTest, StringsRoundTripByteForByte) {
  const std::string cases[] = {
      "",
      "SWISS.BGL",
      "quote \" backslash \\ slash /",
      std::string("tab\tnewline\ncr\rnul") + '\0' + "del\x7f",
      "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x97\xba",  // ü, €, a 4-byte character
      "cp437 \x81\x9a\xff",                            // bytes that are not UTF-8
      "\xed\xa0\x80",                                  // an encoded surrogate: not UTF-8
      "\xc0\xaf overlong, \xe2\x82 cut short",
  };
  for (const std::string& bytes : cases) {
    std::string literal;
    AppendJsonString(literal, bytes);
    // JSON allows no raw control byte inside a string, so these must be escaped; the cast keeps
    // bytes from 0x80 up from comparing as negative where char is signed.
    for (char c : literal) ASSERT_GE(static_cast<unsigned char>(c), 0x20) << literal;
    const JsonValue value = ParseJson(literal);
    ASSERT_EQ(value.type, JsonValue::Type::kString);
    EXPECT_EQ(value.text, bytes) << literal;
  }
}

TEST(JsonValueTest, ReadsNestedValues) {
  const JsonValue v = ParseJson(R"( {"a": [1, -2.5e3, true, null], "b": {"c": "\u00fc\ud83d\uddfa"}} )");
  ASSERT_EQ(v.type, JsonValue::Type::kObject);
  const JsonValue* a = v.Find("a");
  ASSERT_TRUE(a && a->items.size() == 4);
  // A number keeps its source spelling in text; it is not rewritten as -2500.
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[3].type, JsonValue::Type::kNull);
  // The escaped pair d83d, ddfa joins into U+1F5FA, four bytes in UTF-8.
  EXPECT_EQ(v.Find("b")->Find("c")->text, "\xc3\xbc\xf0\x9f\x97\xba");
  EXPECT_EQ(v.Find("z"), nullptr);
}

TEST(JsonValueTest, RefusesWhatIsNotJson) {
  // Deep nesting is refused even when the brackets balance, as are repeated keys.
  const char* cases[] = {
      "",           "{",          "{\"a\":1,}",    "[1 2]",         "{\"a\":1}x",
      "01",         "1.",         "-",             "\"open",        "\"\\x\"",
      "\"\\ud800\"", "\"\\udc7f\"", "{\"a\":1,\"a\":2}", "\"\x01\"",   "\"\xff\"",
      "[[[[[[[[[[[[1]]]]]]]]]]]]", "nul",        "{1:2}",
  };
  for (const char* text : cases) EXPECT_THROW(ParseJson(text), JsonError) << text;
}

}  // namespace
}  // namespace zw
