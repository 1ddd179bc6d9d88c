/*
 * Cuts a byte stream into text runs and control codes and turns them into calls on a ConsoleSink.
 * Feed finds the pieces and hands each complete escape sequence to Sequence, which tracks the
 * colours and reports only changes.
 */
#include "platform/console_stream.h"

#include <vector>

namespace zw {

namespace {

// ANSI colour order to palette order (and back: the map is its own inverse).
constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The list starts with one 0, so a sequence without parameters reads as a reset; "0;31;44" gives
// 0, 31 and 44.
std::vector<int> Params(std::string_view params) {
  std::vector<int> values{0};
  for (char c : params) {
    if (c == ';') values.push_back(0);
    else if (c >= '0' && c <= '9') values.back() = values.back() * 10 + (c - '0');
  }
  return values;
}

}  // namespace

void ConsoleStream::Feed(std::string_view bytes) {
  std::string joined;
  if (!pending_.empty()) {
    // `joined` has to live as long as the loop, because `bytes` is made to view it.
    joined = pending_ + std::string(bytes);
    pending_.clear();
    bytes = joined;
  }
  size_t text_start = 0;
  auto flush_text = [&](size_t end) {
    if (end > text_start) sink_.Text(bytes.substr(text_start, end - text_start));
  };
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    // A carriage return ends the text run but is itself dropped.
    if (c == '\n' || c == '\a' || c == '\r') {
      flush_text(i);
      if (c == '\n') sink_.LineEnd();
      if (c == '\a') sink_.Bell();
      text_start = ++i;
    } else if (c == '\x1b') {
      flush_text(i);
      size_t j = i + 1;
      if (j < bytes.size() && bytes[j] == '[') ++j;
      const size_t params_start = j;
      while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
      if (j >= bytes.size()) {
        pending_.assign(bytes.substr(i));  // finished by the next call
        return;
      }
      Sequence(bytes.substr(params_start, j - params_start), bytes[j]);
      text_start = i = j + 1;
    } else {
      ++i;
    }
  }
  flush_text(i);
}

void ConsoleStream::Sequence(std::string_view params, char final_byte) {
  if (final_byte == 'J') {
    sink_.ClearScreen();
    return;
  }
  if (final_byte == 'H') {
    sink_.Home();
    return;
  }
  if (final_byte != 'm') return;
  // Works on copies so that a sequence with several parameters makes one Colors call: "0;31;44"
  // ends as foreground 4, background 1.
  int fg = fg_, bg = bg_;
  for (int p : Params(params)) {
    if (p == 0) {
      fg = bg = -1;
    } else if (p >= 30 && p <= 37) {
      fg = kPalette[p - 30];
    } else if (p >= 90 && p <= 97) {
      fg = 8 + kPalette[p - 90];
    } else if (p >= 40 && p <= 47) {
      bg = kPalette[p - 40];
    }
  }
  // One colour set from the console's own: the other is black or light grey.
  if (fg != -1 && bg == -1) bg = 0;
  if (bg != -1 && fg == -1) fg = 7;
  // Repeating the colours already in effect, or a second reset, does not reach the sink.
  if (fg == fg_ && bg == bg_) return;
  fg_ = fg;
  bg_ = bg;
  sink_.Colors(fg, bg);
}

}  // namespace zw
