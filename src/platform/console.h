// The 80-column text console: colours, the line-fit rule, the bell.
//
// Every Print* call is one output item: before it is written, if it does not
// fit into the columns left on the line and the cursor is not at the start of
// the line, a line end is written first; an item longer than a line wraps at
// column 80. After a character lands in column 80 the cursor waits at the
// edge: a line end then only moves to the next line, any other character
// first moves there.
//
// Program texts are trusted UTF-8. Texts that come from a zone list or a file
// name go through PrintForeign, which never lets a control byte reach the
// terminal.
#ifndef ZONEWIPE_PLATFORM_CONSOLE_H_
#define ZONEWIPE_PLATFORM_CONSOLE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_output.h"

namespace zw {

enum Color {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
  kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14,
  kWhite = 15,
};

inline constexpr int kConsoleWidth = 80;
// A width for reports written as lines of any length: the line-fit rule
// never breaks them.
inline constexpr int kUnboundedWidth = 1 << 30;

class Console {
 public:
  explicit Console(ConsoleOutput& out, int width = kConsoleWidth);

  // Sets light grey on black, clears the screen and homes the cursor.
  void Clear();
  // Foreground 0..15; the background is kept.
  void SetForeground(int fg);
  // Foreground 0..15, background 0..15 (8..15 show as 0..7).
  void SetColors(int fg, int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  // One trusted item, without a line end.
  void Print(std::string_view item);
  // Trusted items, each as Print prints it; when all of them fit on the
  // rest of the line (and so come out as they are), in one write.
  void PrintItems(std::span<const std::string> items);
  // One trusted item and a line end.
  void PrintLine(std::string_view item);
  // One trusted item as a line of its own, in foreground `fg` on the
  // terminal's own background; SGR 0 after it gives the terminal back its
  // own colours. Written in one piece and never wrapped: for a report of
  // unbounded width that colours whole lines.
  void PrintColorLine(std::string_view item, int fg);
  // One item of text from a zone list or a file name. `line_is_utf8` says
  // whether the whole line it comes from is valid UTF-8 (see ForeignGlyphs).
  // A `field_width` >= 0 cuts or pads the shown text to that many columns.
  void PrintForeign(std::string_view text, bool line_is_utf8,
                    int field_width = -1);
  // A number item: sign position, digits, one trailing space.
  void PrintNumber(float value);
  // A line end (an empty line when the cursor is at the start of a line).
  void EndLine();
  // Character 7.
  void Bell();
  void Flush();
  // Writes SGR 0 (on a terminal) so the shell is not left coloured.
  void ResetAttributes();

  // Cursor column 0..width; the width means waiting at the right edge.
  int column() const { return column_; }

 private:
  void WriteGlyphs(const std::vector<std::string>& glyphs);
  void RawLineEnd();
  void SyncColors();

  ConsoleOutput& out_;
  int width_;
  int column_ = 0;
  int fg_ = kLightGrey;
  int bg_ = kBlack;
  // What the terminal currently shows; -1 = unknown.
  int shown_fg_ = -1;
  int shown_bg_ = -1;
};

// Splits trusted UTF-8 text into one string per column.
std::vector<std::string> TrustedGlyphs(std::string_view text);

// The glyphs of untrusted text, one per column. Control bytes 0x00-0x1F and
// 0x7F show as their code page 437 glyphs (byte 0 as a space). When the line
// is valid UTF-8 the rest shows as it is, C1 controls (U+0080-U+009F) as "?";
// otherwise every byte from 0x80 on shows as its code page 437 glyph.
std::vector<std::string> ForeignGlyphs(std::string_view text, bool line_is_utf8);

// ForeignGlyphs joined: untrusted text as the console shows it, as UTF-8.
std::string ForeignText(std::string_view text, bool line_is_utf8);

bool IsValidUtf8(std::string_view text);

// The UTF-8 form of a code page 437 byte's glyph.
const char* Cp437Glyph(unsigned char byte);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CONSOLE_H_
