// The one line splitter of the tests' checks, for a program's output, a
// golden transcript or a described scenery: lines end at LF, a last line
// end gives no extra line, and a CR stays part of its line (a check that
// cares about line ends sees them).
#ifndef ZONEWIPE_TESTS_SUPPORT_TEXT_LINES_H_
#define ZONEWIPE_TESTS_SUPPORT_TEXT_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zw {

inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_TEXT_LINES_H_
