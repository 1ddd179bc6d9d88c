#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_output.h"

namespace zw {
namespace {

TEST(ConsoleLineFitTest, ItemThatDoesNotFitStartsANewLine) {
  MemoryOutput out;
  Console console(out);
  console.Print(std::string(40, 'a'));
  console.Print(std::string(41, 'b'));  // 41 > 40 columns left
  console.Print(std::string(39, 'c'));  // fits exactly: 41 + 39 = 80
  EXPECT_EQ(out.text, std::string(40, 'a') + "\n" + std::string(41, 'b') + std::string(39, 'c'));
  EXPECT_EQ(console.column(), 80);
}

TEST(ConsoleLineFitTest, CursorWaitingAtTheEdge) {
  MemoryOutput out;
  Console console(out);
  console.Print(std::string(80, 'x'));
  console.EndLine();  // only moves to the next line: no empty line
  console.Print(std::string(80, 'y'));
  console.Print("z");  // 0 columns left, not at the start of a line
  EXPECT_EQ(out.text, std::string(80, 'x') + "\n" + std::string(80, 'y') + "\nz");
}

TEST(ConsoleLineFitTest, LongItemWrapsAtColumn80) {
  MemoryOutput out;
  Console console(out);
  console.Print("ab");
  console.Print(std::string(100, 'q'));
  EXPECT_EQ(out.text, "ab\n" + std::string(80, 'q') + "\n" + std::string(20, 'q'));
  EXPECT_EQ(console.column(), 20);
}

TEST(ConsoleLineFitTest, WarningLineBreaksBeforeBackUp) {
  MemoryOutput out;
  Console console(out);
  console.Print("You are strongly advised to read ");
  console.Print("ZONEWIPE.DOC");
  console.PrintLine("and back up your files before using this program!");
  EXPECT_EQ(out.text,
            "You are strongly advised to read ZONEWIPE.DOC\n"
            "and back up your files before using this program!\n");
}

TEST(ConsoleLineFitTest, DegreeSignIsOneColumn) {
  MemoryOutput out;
  Console console(out);
  console.Print(std::string(79, '-'));
  console.Print("°");
  EXPECT_EQ(console.column(), 80);
  EXPECT_EQ(out.text, std::string(79, '-') + "°");
}

// Items printed together come out as the same items printed one by one:
// on one line, across the line's end, at the edge, empty, in colour.
TEST(ConsoleLineFitTest, ItemsTogetherAsOneByOne) {
  const std::vector<std::string> position = {" ", "47", "°", "27", "'", "00", "\"", "N", " - ",
                                             "008", "°", "33", "'", "00", "\"", "E "};
  struct Case {
    const char* name;
    int before;  // columns printed first
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"fits", 20, position},
      {"fits exactly", 80 - 26, position},
      {"one column short", 80 - 25, position},
      {"at the edge", 80, position},
      {"longer than a line", 3, {std::string(50, 'a'), std::string(50, 'b')}},
      {"empty items", 10, {"", "", ""}},
  };
  for (const bool terminal : {false, true}) {
    for (const Case& c : cases) {
      MemoryOutput together(terminal), apart(terminal);
      Console a(together), b(apart);
      for (Console* console : {&a, &b}) {
        console->SetForeground(kLightRed);
        if (c.before > 0) console->Print(std::string(static_cast<size_t>(c.before), '.'));
        console->SetForeground(kWhite);
      }
      a.PrintItems(c.items);
      for (const std::string& item : c.items) b.Print(item);
      EXPECT_EQ(together.text, apart.text) << c.name << ", terminal " << terminal;
      EXPECT_EQ(a.column(), b.column()) << c.name << ", terminal " << terminal;
    }
  }
}

TEST(ConsoleColourTest, EscapesOnlyOnATerminal) {
  struct Case {
    bool terminal;
    const char* expected;
  } cases[] = {
      {false, "\aA\nB"},
      // Clear; yellow on red (bg 12 shows as 4); the line end goes on black
      // first; then white keeps the black background.
      {true,
       "\x1b[0;37;40m\x1b[2J\x1b[H\a\x1b[93;41mA\x1b[40m\n\x1b[97mB"},
  };
  for (const Case& c : cases) {
    MemoryOutput out(c.terminal);
    Console console(out);
    console.Clear();
    console.Bell();
    console.SetColors(kYellow, kLightRed);
    console.PrintLine("A");
    console.SetColors(kWhite, kBlack);
    console.Print("B");
    EXPECT_EQ(out.text, c.expected) << "terminal " << c.terminal;
  }
}

TEST(ConsoleColourTest, PaletteToAnsi) {
  struct Case {
    int fg;
    const char* sgr;
  } cases[] = {{kBlue, "34"},      {kRed, "31"},      {kBrown, "33"},
               {kCyan, "36"},      {kBlack, "30"},    {kDarkGrey, "90"},
               {kLightRed, "91"},  {kLightCyan, "96"}, {kYellow, "93"}};
  for (const Case& c : cases) {
    MemoryOutput out(true);
    Console console(out);
    console.Clear();
    out.text.clear();
    console.SetForeground(c.fg);
    console.Print("x");
    EXPECT_EQ(out.text, std::string("\x1b[") + c.sgr + "mx") << c.fg;
  }
}

// The attributes a terminal output sets again after a stop: always the full
// form of the colours last written, whatever shorter sequence was written.
TEST(ConsoleColourTest, NotesTheAttributesInEffect) {
  MemoryOutput out(true);
  Console console(out);
  console.Clear();
  EXPECT_EQ(out.attributes, "\x1b[0;37;40m");
  console.SetColors(kYellow, kRed);
  console.Print("x");
  EXPECT_EQ(out.attributes, "\x1b[0;93;41m");
  console.SetForeground(kWhite);
  console.Print("y");
  EXPECT_EQ(out.text.substr(out.text.size() - 6), "\x1b[97my");
  EXPECT_EQ(out.attributes, "\x1b[0;97;41m");
  console.ResetAttributes();
  EXPECT_EQ(out.attributes, "");
}

// A coloured line of a report: its foreground alone, from the terminal's own
// attributes, reset after it; the console's colours are written in full
// again after it, and a line begun before it is ended first.
TEST(ConsoleColourTest, ColorLineLeavesTheTerminalsOwnAttributes) {
  MemoryOutput out(true);
  Console console(out, kUnboundedWidth);
  console.PrintColorLine("LSZH.BGL: 14 restored", kGreen);
  console.PrintColorLine("Total: 0 changed", kRed);
  const std::string lines = "\x1b[32mLSZH.BGL: 14 restored\x1b[0m\n\x1b[31mTotal: 0 changed\x1b[0m\n";
  EXPECT_EQ(out.text, lines);
  EXPECT_EQ(console.column(), 0);
  console.SetColors(kYellow, kBlue);
  console.Print("x");
  EXPECT_EQ(out.attributes, "\x1b[0;93;44m");
  console.PrintColorLine("y", kLightRed);
  EXPECT_EQ(out.attributes, "");
  console.Print("z");
  EXPECT_EQ(out.text, lines + "\x1b[0;93;44mx\x1b[40m\n\x1b[91my\x1b[0m\n\x1b[0;93;44mz");

  MemoryOutput plain;
  Console uncoloured(plain, kUnboundedWidth);
  uncoloured.Print("a");
  uncoloured.PrintColorLine("b", kBrown);
  EXPECT_EQ(plain.text, "a\nb\n");
}

TEST(ConsoleColourTest, ResetAttributesOnExit) {
  MemoryOutput out(true);
  Console console(out);
  console.ResetAttributes();
  EXPECT_EQ(out.text, "\x1b[0m");
  EXPECT_GE(out.flushes, 1);
}

TEST(ForeignTextTest, NoControlByteReachesTheOutput) {
  struct Case {
    std::string text;
    bool utf8;
    std::string shown;
  } cases[] = {
      {"a\x1b[2Jb", true, "a←[2Jb"},
      {std::string("t\tn\0z", 5), true, "t○n z"},
      {"\x7f", true, "⌂"},
      {"caf\xc3\xa9", true, "café"},
      {"\xc2\x9b" "1m", true, "?1m"},  // C1 CSI
      {"caf\x82", false, "café"},      // code page 437 byte 0x82 is é
      {"\x9b", false, "¢"},
  };
  for (const Case& c : cases) {
    MemoryOutput out(true);
    Console console(out);
    console.Clear();
    out.text.clear();
    console.PrintForeign(c.text, c.utf8);
    EXPECT_EQ(out.text, c.shown) << c.text;
  }
}

TEST(ForeignTextTest, FieldWidthCountsColumns) {
  MemoryOutput out;
  Console console(out);
  console.PrintForeign("\xc3\xa9t\xc3\xa9.BGL", true, 12);
  console.Print("|");
  console.PrintForeign("ABCDEFGHIJKLMNOP.BGL", true, 12);
  EXPECT_EQ(out.text, "été.BGL     |ABCDEFGHIJKL");
}

TEST(Utf8Test, Validity) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xc2\xb0"));
  EXPECT_TRUE(IsValidUtf8("\xf0\x9f\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xe2\x82"));          // cut short
  EXPECT_FALSE(IsValidUtf8("\xff"));
}

}  // namespace
}  // namespace zw
