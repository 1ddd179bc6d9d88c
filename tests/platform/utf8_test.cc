/*
 * Runs one table of byte strings through the strict decoder, the length function and the
 * surrogate-accepting decoder, where a length of 0 means the sequence is refused.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

TEST(Utf8Test, DecodesShortestFormsAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t length;  // strict
    size_t withSurrogates;
    // Compared only when the loose decode succeeds, so the 0 in refused rows is a filler.
    char32_t codePoint;
  } cases[] = {
      {"ASCII", "A", 1, 1, U'A'},
      {"two bytes", "\xC3\xA9", 2, 2, U'\u00E9'},
      {"three bytes", "\xE2\x82\xAC", 3, 3, U'\u20AC'},
      {"four bytes", "\xF0\x9F\x98\x80", 4, 4, U'\U0001F600'},
      {"highest", "\xF4\x8F\xBF\xBF", 4, 4, U'\U0010FFFF'},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0, 0},
      {"overlong two", "\xC0\xAF", 0, 0, 0},
      {"overlong three", "\xE0\x80\xAF", 0, 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 3, 0xD800},
      {"lone continuation", "\x80", 0, 0, 0},
      {"cut short", "\xE2\x82", 0, 0, 0},
      {"bad continuation", "\xE2\x28\xA1", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes, 0).length, c.length);
    EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length);
    // Only the surrogate row differs here: ED A0 80 gives 0xD000 + (0x20 << 6) = 0xD800, length 3
    // instead of 0.
    const Utf8Sequence loose = DecodeUtf8(c.bytes, 0, true);
    EXPECT_EQ(loose.length, c.withSurrogates);
    if (loose.length) EXPECT_EQ(loose.codePoint, c.codePoint);
  }
}

}  // namespace
}  // namespace zw
