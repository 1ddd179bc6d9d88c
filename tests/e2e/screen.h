// A terminal screen as capture-pane -e shows it: characters and colours.
#ifndef ZONEWIPE_TESTS_E2E_SCREEN_H_
#define ZONEWIPE_TESTS_E2E_SCREEN_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zw::e2e {

// Palette numbers as the program uses them (0 black .. 15 white).
enum Palette {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
  kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
  kWhite = 15,
};
// A cell colour that was never set (the terminal's default).
inline constexpr int kDefaultColor = -1;

// One screen cell as capture-pane -e shows it. Colours are palette numbers
// (bright foregrounds 8..15, also when shown as bold + 30..37), or
// kDefaultColor.
struct Cell {
  std::string ch;  // one character, UTF-8
  int fg = kDefaultColor;
  int bg = kDefaultColor;
  bool bold = false;
};

struct Screen {
  std::vector<std::vector<Cell>> rows;

  std::string RowText(size_t row) const;  // right-trimmed
  std::vector<std::string> Lines() const;  // all rows, right-trimmed
  // Row and column (in cells) of the first occurrence of `text` in a row at
  // or after `from_row`.
  std::optional<std::pair<size_t, size_t>> Find(std::string_view text, size_t from_row = 0) const;
  // Every cell of the first occurrence of `text` (at or after `from_row`)
  // has foreground `fg` and background `bg`.
  testing::AssertionResult HasTextIn(std::string_view text, int fg, int bg,
                                     size_t from_row = 0) const;
};

// Parses capture-pane -p -e output (SGR 0, 1, 22, 30-37, 39, 40-47, 49,
// 90-97, 100-107, 38;5;n and 48;5;n; other sequences are passed over).
Screen ParseScreen(std::string_view captured);

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_SCREEN_H_
