#include "preview/json_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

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
  const Case cases[] = {
      {"LSZH N4727", R"("LSZH N4727")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\SCENERY", R"("C:\\SCENERY")"},
      {std::string_view("a\0b", 3), R"("a\u0000b")"},
      {"tab\there\r\n", R"("tab\u0009here\u000d\u000a")"},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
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

TEST(JsonString, KeepsValidUtf8AndReplacesEveryBrokenByte) {
  struct Case {
    std::string_view text, json;
  };
  const Case cases[] = {
      // Code page 437 glyphs as a console shows them, two to four bytes.
      {"\xE2\x99\xA5 \xC3\xA9 \xF0\x9F\x98\x80", "\"\xE2\x99\xA5 \xC3\xA9 \xF0\x9F\x98\x80\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
      {"a\x80" "b", "\"a\xEF\xBF\xBD" "b\""},
      // Overlong, surrogate, above U+10FFFF, cut short at the end.
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"x\xE2\x99", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},
      // A broken lead byte does not swallow the quote after it.
      {"\xC3\"", "\"\xEF\xBF\xBD\\\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Json(c.text), c.json);
}

TEST(JsonNumber, ReadsBackAsTheSameDouble) {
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
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    // No form that JSON lacks: no leading "+" or ".", no "inf"/"nan".
    EXPECT_EQ(text.find_first_not_of("-0123456789.e+"), std::string::npos) << text;
    EXPECT_NE(text.front(), '.') << text;
  }
  EXPECT_EQ(Number(47.4561), "47.4561");
  EXPECT_EQ(Number(static_cast<double>(47.45f)), "47.45000076293945");
}

TEST(JsonNumber, NeverWritesNanOrInfinity) {
  EXPECT_EQ(Number(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(Number(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(Number(-std::numeric_limits<double>::infinity()), "null");
  std::ostringstream out;
  WriteJsonInteger(out, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(out.str(), "-9223372036854775808");
}

}  // namespace
}  // namespace zw::preview
