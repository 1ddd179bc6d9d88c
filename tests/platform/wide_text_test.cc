#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

// Names as Windows stores them and as the program shows them: both ways
// and back, lone surrogates included.
TEST(WideTextTest, RoundTripsEveryKindOfUnit) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"LSZH.BGL", "LSZH.BGL"},
      {u"Z\u00FCrich\u00B0.BGL", "Z\xC3\xBCrich\xC2\xB0.BGL"},
      {u"\u2591\u20A7", "\xE2\x96\x91\xE2\x82\xA7"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      // Lone surrogates keep their own value in three bytes.
      {std::u16string(1, char16_t(0xD800)) + u"A", "\xED\xA0\x80" "A"},
      {u"A" + std::u16string(1, char16_t(0xDFFF)), "A\xED\xBF\xBF"},
      // A low half before a high half is two lone units.
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
}

// Bytes that no conversion produced each become one replacement character;
// the text after them is kept.
TEST(WideTextTest, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"\xFF" "A", u"\uFFFDA"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong "/"
      {"\xE2\x96", u"\uFFFD\uFFFD"},       // cut short
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"A\x80" "B", u"A\uFFFDB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
}

}  // namespace
}  // namespace zw
