/*
 * Turns captured terminal text into rows of coloured cells and searches them. ParseScreen walks
 * the bytes once with a pen that ApplySgr changes and that each character copies into its cell, so
 * colours carry over line ends until a sequence changes them. Find turns a byte match within a row
 * into a cell column, and HasTextIn compares the colours of the cells from there on.
 */
#include "screen.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "output_text.h"

namespace zw::e2e {

namespace {

// Palette order <-> ANSI colour order (the mapping is its own inverse).
int AnsiToPalette(int ansi) {
  // ANSI has red at 1 and blue at 4, the palette the reverse: code 31 gives kMap[1] = 4, kRed, and
  // 33 gives kMap[3] = 6, kBrown.
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}

// Cells (characters) in UTF-8 text.
size_t TrustedCells(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += Utf8Length(static_cast<unsigned char>(text[i]))) ++n;
  return n;
}

void ApplySgr(const std::vector<int>& params, Cell& pen) {
  for (size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 0) {
      pen = Cell{};
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 22) {
      pen.bold = false;
    } else if (p >= 30 && p <= 37) {
      pen.fg = AnsiToPalette(p - 30);
    } else if (p == 39) {
      pen.fg = kDefaultColor;
    } else if (p >= 40 && p <= 47) {
      pen.bg = AnsiToPalette(p - 40);
    } else if (p == 49) {
      pen.bg = kDefaultColor;
    } else if (p >= 90 && p <= 97) {
      pen.fg = 8 + AnsiToPalette(p - 90);
    } else if (p >= 100 && p <= 107) {
      pen.bg = 8 + AnsiToPalette(p - 100);
    } else if ((p == 38 || p == 48) && i + 1 < params.size()) {
      int colour = kDefaultColor;
      if (params[i + 1] == 5 && i + 2 < params.size()) {
        const int n = params[i + 2];
        // The first 16 indexes are in ANSI order too: 38;5;9 gives 8 + AnsiToPalette(1) = 12,
        // kLightRed. From 16 on the number moves out of the palette's range, 16 becoming 116.
        colour = n < 8 ? AnsiToPalette(n) : n < 16 ? 8 + AnsiToPalette(n - 8) : 100 + n;
        // Steps over the parameters used up here; otherwise the 1 of 38;5;1 would be read again as
        // bold.
        i += 2;
      } else if (params[i + 1] == 2 && i + 4 < params.size()) {
        colour = 1000;  // direct colour: never a palette colour
        i += 4;
      }
      (p == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

}  // namespace

Screen ParseScreen(std::string_view s) {
  Screen screen;
  screen.rows.emplace_back();
  Cell pen;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      screen.rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
      size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
      if (j < s.size() && s[j] == 'm') {
        std::vector<int> params;
        std::string body(s.substr(i + 2, j - i - 2));
        // ESC [ m means a full reset, but getline would find no parameter in an empty string.
        if (body.empty()) body = "0";
        std::stringstream parts(body);
        std::string part;
        while (std::getline(parts, part, ';'))
          params.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        ApplySgr(params, pen);
      }
      i = j + 1;
    } else if (c == 0x1b && i + 1 < s.size() && s[i + 1] == ']') {
      // OSC: up to BEL or ESC backslash.
      size_t j = i + 2;
      while (j < s.size() && s[j] != '\a' && !(s[j] == 0x1b && j + 1 < s.size() && s[j + 1] == '\\'))
        ++j;
      // ESC backslash takes two bytes, BEL one. An unfinished sequence leaves j at the end, which
      // ends the parse.
      i = j + (j < s.size() && s[j] == 0x1b ? 2 : 1);
    } else if (c == 0x1b) {
      i += 2;
    } else {
      const size_t n = std::min(Utf8Length(c), s.size() - i);
      // A copy, so that brightening leaves the pen alone: after 1;31 a cell gets 4 + 8 = 12, and
      // after a later 22 the next one gets 4 again.
      Cell cell = pen;
      cell.ch = std::string(s.substr(i, n));
      // Some terminals show bold with a normal colour as its bright form.
      if (cell.bold && cell.fg >= 0 && cell.fg < 8) cell.fg += 8;
      screen.rows.back().push_back(cell);
      i += n;
    }
  }
  // capture-pane ends its last row with a line end.
  if (screen.rows.size() > 1 && screen.rows.back().empty() && !s.empty() && s.back() == '\n')
    screen.rows.pop_back();
  return screen;
}

std::string Screen::RowText(size_t row) const {
  if (row >= rows.size()) return "";
  std::string text;
  for (const Cell& cell : rows[row]) text += cell.ch;
  return RightTrim(text);
}

std::vector<std::string> Screen::Lines() const {
  std::vector<std::string> lines;
  for (size_t r = 0; r < rows.size(); ++r) lines.push_back(RowText(r));
  return lines;
}

std::optional<std::pair<size_t, size_t>> Screen::Find(std::string_view text, size_t from_row) const {
  for (size_t r = from_row; r < rows.size(); ++r) {
    std::string joined;
    std::vector<size_t> starts;  // byte offset of each cell
    for (const Cell& cell : rows[r]) {
      starts.push_back(joined.size());
      joined += cell.ch;
    }
    size_t at = joined.find(text);
    while (at != std::string::npos) {
      // A match counts only where a cell starts, not inside a multibyte character. Cells of 1, 3
      // and 1 bytes give starts 0, 1 and 4, so a match at byte 4 is column 2.
      auto it = std::lower_bound(starts.begin(), starts.end(), at);
      if (it != starts.end() && *it == at)
        return std::make_pair(r, static_cast<size_t>(it - starts.begin()));
      at = joined.find(text, at + 1);
    }
  }
  return std::nullopt;
}

testing::AssertionResult Screen::HasTextIn(std::string_view text, int fg, int bg,
                                           size_t from_row) const {
  auto where = Find(text, from_row);
  // capture-pane leaves out the blanks at the end of a row, so a text that
  // ends a row is found without its trailing spaces.
  if (!where) {
    const std::string trimmed = RightTrim(text);
    if (!trimmed.empty() && trimmed.size() < text.size()) {
      where = Find(trimmed, from_row);
      // The shortened text must reach the row's last cell: "Name: " is accepted in a row that ends
      // with "Name:", but not where "Name:x" stands.
      if (where && where->second + TrustedCells(trimmed) != rows[where->first].size())
        where.reset();
      if (where) text = text.substr(0, trimmed.size());
    }
  }
  if (!where) return testing::AssertionFailure() << "\"" << text << "\" is not on the screen";
  const auto [row, col] = *where;
  std::string probe;
  // Adding up the bytes of the compared cells ends the loop once they cover the text, however many
  // bytes each character takes.
  for (size_t c = col; c < rows[row].size() && probe.size() < text.size(); ++c) {
    const Cell& cell = rows[row][c];
    if (cell.fg != fg || cell.bg != bg) {
      return testing::AssertionFailure()
             << "\"" << text << "\" (row " << row << ") has the character \"" << cell.ch
             << "\" at column " << c << " in colour " << cell.fg << " on " << cell.bg
             << ", expected " << fg << " on " << bg;
    }
    probe += cell.ch;
  }
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
