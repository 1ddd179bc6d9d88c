#include "platform/console_key.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

using std::string;

// Key events as a console reports them, and the key answers the prompts
// get: the character, or character 0 and the scan code.
TEST(ConsoleKeyTest, KeyEventsGiveTheDosKeyAnswers) {
  struct Case {
    const char* name;
    ConsoleKeyEvent event;
    std::optional<string> answer;
  } cases[] = {
      {"c", {true, 'C', 0x2E, u'c'}, "c"},
      {"C with Shift", {true, 'C', 0x2E, u'C'}, "C"},
      {"s", {true, 'S', 0x1F, u's'}, "s"},
      {"Esc", {true, 0x1B, 0x01, 0x1B}, "\x1b"},
      {"Esc without its character", {true, 0x1B, 0x01, 0}, "\x1b"},
      {"Enter without its character", {true, 0x0D, 0x1C, 0}, "\r"},
      {"Enter", {true, 0x0D, 0x1C, u'\r'}, "\r"},
      {"F1", {true, 0x70, 0x3B, 0}, string("\0\x3B", 2)},
      {"Up", {true, 0x26, 0x48, 0}, string("\0\x48", 2)},
      {"Down", {true, 0x28, 0x50, 0}, string("\0\x50", 2)},
      {"Left", {true, 0x25, 0x4B, 0}, string("\0\x4B", 2)},
      {"Right", {true, 0x27, 0x4D, 0}, string("\0\x4D", 2)},
      {"e acute", {true, 0, 0, u'\u00E9'}, "\xC3\xA9"},
      {"c released", {false, 'C', 0x2E, u'c'}, std::nullopt},
      {"Shift alone", {true, 0x10, 0x2A, 0}, std::nullopt},
      {"Ctrl alone", {true, 0x11, 0x1D, 0}, std::nullopt},
      {"Alt alone", {true, 0x12, 0x38, 0}, std::nullopt},
      {"Caps Lock", {true, 0x14, 0x3A, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t high = 0;
    EXPECT_EQ(ConsoleKeyAnswer(c.event, high), c.answer);
  }
}

// A character outside the basic plane comes as two events, one per half.
TEST(ConsoleKeyTest, SurrogatePairIsOneKey) {
  char16_t high = 0;
  EXPECT_EQ(ConsoleKeyAnswer({true, 0, 0, char16_t(0xD83D)}, high), std::nullopt);
  EXPECT_EQ(ConsoleKeyAnswer({true, 0, 0, char16_t(0xDE00)}, high), "\xF0\x9F\x98\x80");
  EXPECT_EQ(high, 0);
}

}  // namespace
}  // namespace zw
