// The program's output as text: its lines (SplitLines, the tests' one
// splitter), its characters, and whether it is plain text that a terminal
// only shows.
#ifndef ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_
#define ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/text_lines.h"

namespace zw::e2e {

std::string RightTrim(std::string_view text);

// Decodes the length of the UTF-8 character starting with `lead`.
size_t Utf8Length(unsigned char lead);

// Whether `bytes` (the program's output) is UTF-8 text that a terminal only
// shows: no escape byte, no C0 control but the line end and `bells` bells,
// no DEL, no C1 control (raw or as U+0080-U+009F).
testing::AssertionResult IsPlainText(std::string_view bytes, int bells = 0);

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_OUTPUT_TEXT_H_
