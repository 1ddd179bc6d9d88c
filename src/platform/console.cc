/*
 * Lays items of text out in columns and passes them to a ConsoleOutput as bytes. Two colour pairs
 * are kept: the wanted one (fg_, bg_), which the setters change without writing anything, and the
 * shown one, which SyncColors brings into line just before text goes out. An item that fits goes
 * out unsplit; otherwise it is cut into one string per column and WriteGlyphs places the pieces.
 * The column count holds only while trusted items contain no line ends or other control
 * characters, since each of those would count as a column.
 */
#include "platform/console.h"

#include <algorithm>

#include "platform/number_format.h"
#include "platform/utf8.h"

namespace zw {

namespace {

// Code page 437 glyphs, bytes 0x00-0xFF, as UTF-8. Byte 0 shows as a space.
const char* const kCp437[256] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};

// Palette order (0 black, 1 blue, ..., 4 red, ...) to ANSI order.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR parameter of foreground 0..15.
int ForegroundCode(int fg) { return fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]; }

}  // namespace

const char* Cp437Glyph(unsigned char byte) { return kCp437[byte]; }

// Steps from sequence to sequence and stops at the first position where none starts. Empty text
// counts as valid.
bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::vector<std::string> TrustedGlyphs(std::string_view text) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8SequenceLength(text, i);
    // A byte that starts no sequence becomes a column of its own; with a step of 0 the loop would
    // never end.
    if (n == 0) n = 1;
    glyphs.emplace_back(text.substr(i, n));
    i += n;
  }
  return glyphs;
}

std::vector<std::string> ForeignGlyphs(std::string_view text, bool line_is_utf8) {
  std::vector<std::string> glyphs;
  // No glyph takes less than one byte, so the byte count is an upper bound.
  glyphs.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      glyphs.emplace_back(kCp437[c]);
      ++i;
      continue;
    }
    if (c < 0x80) {
      glyphs.emplace_back(1, static_cast<char>(c));
      ++i;
      continue;
    }
    // In a line that is not UTF-8 as a whole, bytes that happen to form a sequence are still taken
    // singly: C3 A9 shows as the two glyphs ├⌐, not as é.
    const size_t n = line_is_utf8 ? Utf8SequenceLength(text, i) : 0;
    if (n == 0) {
      // Not UTF-8 (a zone list written on DOS), or a piece of text cut out of
      // a valid line in the middle of a sequence: show the byte itself.
      glyphs.emplace_back(kCp437[c]);
      ++i;
      continue;
    }
    // U+0080..U+009F are C1 controls: two bytes, C2 80..C2 9F.
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      glyphs.emplace_back("?");
    else
      glyphs.emplace_back(text.substr(i, n));
    i += n;
  }
  return glyphs;
}

Console::Console(ConsoleOutput& out, int width) : out_(out), width_(width) {}

void Console::Clear() {
  fg_ = kLightGrey;
  bg_ = kBlack;
  if (out_.IsTerminal()) {
    out_.NoteAttributes("\x1b[0;37;40m");
    out_.Write("\x1b[0;37;40m\x1b[2J\x1b[H");
    // The sequence just written set both colours, so light grey text on black needs no further
    // one.
    shown_fg_ = kLightGrey;
    shown_bg_ = kBlack;
  }
  column_ = 0;
}

// The mask keeps the number inside the range ForegroundCode can index: 16 becomes 0.
void Console::SetForeground(int fg) { fg_ = fg & 15; }

void Console::SetColors(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 7;
}

// Sends only what differs from the shown colours. Red (4) on blue (1) becomes 30 + 1 = 31 and 40 +
// 4 = 44; light red (12) becomes 90 + 1 = 91.
void Console::SyncColors() {
  if (!out_.IsTerminal()) return;
  if (shown_fg_ == fg_ && shown_bg_ == bg_) return;
  const int fg_code = ForegroundCode(fg_);
  const int bg_code = 40 + kAnsi[bg_];
  // The note names both colours even when only one is written below, because it has to work from
  // the terminal's defaults.
  out_.NoteAttributes("\x1b[0;" + std::to_string(fg_code) + ";" + std::to_string(bg_code) + "m");
  // With a shown colour unknown there is nothing to compare with, so the leading 0 resets all
  // attributes and both colours are set.
  if (shown_fg_ == -1 || shown_bg_ == -1) {
    out_.Write("\x1b[0;" + std::to_string(fg_code) + ";" +
               std::to_string(bg_code) + "m");
  } else if (shown_bg_ == bg_) {
    out_.Write("\x1b[" + std::to_string(fg_code) + "m");
  } else if (shown_fg_ == fg_) {
    out_.Write("\x1b[" + std::to_string(bg_code) + "m");
  } else {
    out_.Write("\x1b[" + std::to_string(fg_code) + ";" +
               std::to_string(bg_code) + "m");
  }
  shown_fg_ = fg_;
  shown_bg_ = bg_;
}

void Console::RawLineEnd() {
  // Terminals paint the lines they scroll in with the current background:
  // a line end is always written on black.
  if (out_.IsTerminal() && shown_bg_ != kBlack) {
    out_.Write("\x1b[40m");
    // Only the shown background changes here; bg_ keeps the wanted one, and SyncColors restores it
    // before the next text.
    shown_bg_ = kBlack;
  }
  out_.Write("\n");
  column_ = 0;
}

void Console::WriteGlyphs(const std::vector<std::string>& glyphs) {
  const int width = static_cast<int>(glyphs.size());
  // With width 80 and the cursor at column 75, six glyphs start on a new line. At column 0 a line
  // end would only add an empty line, so a long item starts there and wraps.
  if (width > width_ - column_ && column_ != 0) RawLineEnd();
  for (const std::string& glyph : glyphs) {
    if (column_ == width_) RawLineEnd();
    // Inside the loop because the line end above may have turned the background black in the
    // middle of the item.
    SyncColors();
    out_.Write(glyph);
    ++column_;
  }
}

std::string ForeignText(std::string_view text, bool line_is_utf8) {
  std::string shown;
  for (const std::string& glyph : ForeignGlyphs(text, line_is_utf8)) shown += glyph;
  return shown;
}

namespace {

// The columns a trusted item takes: one per sequence.
int ItemWidth(std::string_view item) {
  int width = 0;
  for (size_t i = 0; i < item.size(); ++width) {
    const size_t n = Utf8SequenceLength(item, i);
    // Has to count exactly as TrustedGlyphs splits, since Print and PrintItems choose their way of
    // writing by this width.
    i += n == 0 ? 1 : n;
  }
  return width;
}

}  // namespace

void Console::PrintItems(std::span<const std::string> items) {
  int width = 0;
  size_t bytes = 0;
  for (const std::string& item : items) {
    width += ItemWidth(item);
    bytes += item.size();
  }
  // Items that do not fit together may still break between two of them. At column 70 of 80, two
  // items of six columns go one by one: the first ends at column 76, the second starts a new line.
  if (width == 0 || width > width_ - column_) {
    for (const std::string& item : items) Print(item);
    return;
  }
  // Joined on the stack: a position is written by the ten thousand.
  char stack[128];
  // Declared outside the branch because `joined` may point into it until the write is done.
  std::string heap;
  char* joined = stack;
  // Compares bytes, not columns: one glyph can take several bytes.
  if (bytes > sizeof stack) {
    heap.resize(bytes);
    joined = heap.data();
  }
  char* end = joined;
  for (const std::string& item : items) end = std::copy(item.begin(), item.end(), end);
  SyncColors();
  out_.Write({joined, bytes});
  column_ += width;
}

void Console::Print(std::string_view item) {
  // An item that fits on the rest of the line is written as it is, without
  // splitting it: glyph by glyph it would come out the same.
  const int width = ItemWidth(item);
  if (width > width_ - column_) {
    WriteGlyphs(TrustedGlyphs(item));
    return;
  }
  // An empty item writes nothing, not even a pending colour change.
  if (width == 0) return;
  SyncColors();
  out_.Write(item);
  column_ += width;
}

void Console::PrintLine(std::string_view item) {
  Print(item);
  EndLine();
}

void Console::PrintColorLine(std::string_view item, int fg) {
  // From here on column_ is 0, and it stays right because the text written below ends in its own
  // line end.
  if (column_ != 0) RawLineEnd();
  if (!out_.IsTerminal()) {
    out_.Write(item);
    out_.Write("\n");
    return;
  }
  std::string line = "\x1b[" + std::to_string(ForegroundCode(fg & 15)) + "m";
  line += item;
  line += "\x1b[0m\n";
  out_.Write(line);
  out_.NoteAttributes("");
  // The terminal is back to colours whose numbers are not known here; -1 makes the next SyncColors
  // send both. The wanted colours are untouched.
  shown_fg_ = shown_bg_ = -1;
}

void Console::PrintForeign(std::string_view text, bool line_is_utf8,
                           int field_width) {
  std::vector<std::string> glyphs = ForeignGlyphs(text, line_is_utf8);
  // Done on glyphs rather than bytes, so the field counts columns: "AB" in a field of 5 gets three
  // spaces.
  if (field_width >= 0) glyphs.resize(static_cast<size_t>(field_width), " ");
  WriteGlyphs(glyphs);
}

// The space is part of the item, so a number and its space move to the next line together.
void Console::PrintNumber(float value) { Print(FormatNumber(value) + " "); }

void Console::EndLine() { RawLineEnd(); }

void Console::Bell() { out_.Write("\a"); }

void Console::Flush() { out_.Flush(); }

// The wanted colours stay set, so text printed later is coloured again. The flush happens on every
// kind of output.
void Console::ResetAttributes() {
  if (out_.IsTerminal()) {
    out_.NoteAttributes("");
    out_.Write("\x1b[0m");
    shown_fg_ = shown_bg_ = -1;
  }
  out_.Flush();
}

}  // namespace zw
