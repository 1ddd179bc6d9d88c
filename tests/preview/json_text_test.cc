/*
 * Checks how strings and numbers are turned into JSON text, mainly that nothing is lost on the
 * way. Strings may hold arbitrary bytes, so fixed cases pin the escapes and random ones are read
 * back through the journal's parser. Numbers are read back with the standard library and compared
 * as doubles, sign included. The context given to the string writer decides whether "<" is escaped
 * as well.
 */
#include "preview/json_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "journal/json_value.h"

namespace zw::preview {
namespace {

std::string Json(std::string_view text, JsonContext context = JsonContext::kFile) {
  std::ostringstream out;
  WriteJsonString(out, text, context);
  return out.str();
}

std::string Number(double value) {
  std::ostringstream out;
  WriteJsonNumber(out, value);
  return out.str();
}

TEST(JsonString, EscapesWhatJsonRequires) {
  struct Case {
    std::string_view text, json;
  };
  // The explicit length keeps the zero byte, at which a plain literal would end. Control
  // characters all take the four-digit form, even tab and line breaks, and 0x7f is escaped too. In
  // a file "<" stays as it is.
  const Case cases[] = {
      {"LSZH N4727", R"("LSZH N4727")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\SCENERY", R"("C:\\SCENERY")"},
      {std::string_view("a\0b", 3), R"("a\u0000b")"},
      {"tab\there\r\n", R"("tab\u0009here\u000d\u000a")"},
      {"\x1f\x7f", R"("\u001f\u007f")"},
      {"</script>", R"("</script>")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Json(c.text), c.json) << c.text;
}

TEST(JsonString, InScriptNoTextCanCloseTheElement) {
  EXPECT_EQ(Json("</script><script>alert(1)</script>", JsonContext::kScript),
            R"("\u003c/script>\u003cscript>alert(1)\u003c/script>")");
  EXPECT_EQ(Json("<!-- <script>", JsonContext::kScript), R"("\u003c!-- \u003cscript>")");
}

TEST(JsonString, KeepsValidUtf8AndEscapesEveryOtherByte) {
  struct Case {
    std::string_view text, json;
  };
  const Case cases[] = {
      // Code page 437 glyphs as a console shows them, two to four bytes.
      {"\xE2\x99\xA5 \xC3\xA9 \xF0\x9F\x98\x80", "\"\xE2\x99\xA5 \xC3\xA9 \xF0\x9F\x98\x80\""},
      {"\xFF", R"("\udcff")"},
      {"a\x80" "b", R"("a\udc80b")"},
      // Overlong, surrogate, above U+10FFFF, cut short at the end.
      {"\xC0\xAF", R"("\udcc0\udcaf")"},
      {"\xE0\x80\xAF", R"("\udce0\udc80\udcaf")"},
      {"\xED\xA0\x80", R"("\udced\udca0\udc80")"},
      {"\xF4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
      {"x\xE2\x99", R"("x\udce2\udc99")"},
      // A broken lead byte does not swallow the quote after it.
      {"\xC3\"", R"("\udcc3\"")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Json(c.text), c.json);
}

// Every byte string reads back as itself through the journal's reader, the
// one that knows the escape of a stray byte; two names that a console shows
// alike stay two.
TEST(JsonString, ReadsBackAsTheSameBytes) {
  // The fixed seed gives the same texts on every run. Lengths run from 0 to 11, so empty strings
  // occur too.
  std::mt19937 random(7);
  // The last check of this test compares the first two texts, so further ones belong after them.
  std::vector<std::string> texts = {"A\x01.BGL", "A\xE2\x98\xBA.BGL", std::string("\0\x7f\xff", 3)};
  for (int n = 0; n < 2000; ++n) {
    std::string text(random() % 12, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    texts.push_back(text);
  }
  for (const std::string& text : texts)
    for (JsonContext context : {JsonContext::kFile, JsonContext::kScript})
      EXPECT_EQ(ParseJson(Json(text, context)).text, text) << Json(text, context);
  EXPECT_NE(Json(texts[0]), Json(texts[1]));
}

TEST(JsonNumber, ReadsBackAsTheSameDouble) {
  // 0.1 + 0.2 needs 17 digits, and the last value is past 2^53, where not every integer has a
  // double.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           47.4561,
                           8.5456,
                           -179.99999999999997,
                           static_cast<double>(47.45f),
                           0.1 + 0.2,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           123456789012345678.0};
  for (double value : values) {
    const std::string text = Number(value);
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    EXPECT_EQ(back, value) << text;
    // 0.0 and -0.0 compare equal, so only the sign bit shows a lost minus.
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    // No form that JSON lacks: no leading "+" or ".", no "inf"/"nan".
    EXPECT_EQ(text.find_first_not_of("-0123456789.e+"), std::string::npos) << text;
    EXPECT_NE(text.front(), '.') << text;
  }
  // The shortest digits that read back are wanted; the widened float needs more of them.
  EXPECT_EQ(Number(47.4561), "47.4561");
  EXPECT_EQ(Number(static_cast<double>(47.45f)), "47.45000076293945");
}

TEST(JsonNumber, NeverWritesNanOrInfinity) {
  EXPECT_EQ(Number(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(Number(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(Number(-std::numeric_limits<double>::infinity()), "null");
  std::ostringstream out;
  // The smallest int64 has no positive counterpart, so a writer that negates first would overflow.
  WriteJsonInteger(out, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(out.str(), "-9223372036854775808");
}

}  // namespace
}  // namespace zw::preview
