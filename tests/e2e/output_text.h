// The program's output as text: its lines, its characters, and whether it
// is plain text that a terminal only shows.
#ifndef ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_
#define ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zw::e2e {

// The lines of a text ("\n"-separated; a last line end gives no extra line).
std::vector<std::string> SplitLines(std::string_view text);
std::string RightTrim(std::string_view text);

// Decodes the length of the UTF-8 character starting with `lead`.
size_t Utf8Length(unsigned char lead);

// Whether `bytes` (the program's output) is UTF-8 text that a terminal only
// shows: no escape byte, no C0 control but the line end and `bells` bells,
// no DEL, no C1 control (raw or as U+0080-U+009F).
testing::AssertionResult IsPlainText(std::string_view bytes, int bells = 0);

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_
