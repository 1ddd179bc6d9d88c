// Hostile zone lists and file names: escape sequences, control characters,
// invalid UTF-8, NUL bytes, very long lines and missing line ends. No byte of
// them reaches the terminal raw, the program neither crashes nor hangs, and
// each line means what the zone-list language says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

using namespace std::string_literals;

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Characters (columns) in UTF-8 text.
size_t Columns(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string WithComPointer(std::string bgl, int32_t pointer) {
  for (size_t k = 0; k < 4; ++k)
    bgl[74 + k] = static_cast<char>((static_cast<uint32_t>(pointer) >> (8 * k)) & 0xFF);
  return bgl;
}

// In a pipe the program writes no escape sequence of its own, so the whole
// output must be plain text; every hostile line shows as its glyphs.
TEST(HostileE2E, ZoneListTextNeverReachesTheTerminalRaw) {
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", NdbBgl(1));
  std::string every_byte = "! ";  // not UTF-8: one code page 437 glyph per byte
  for (int b = 0; b < 256; ++b)
    if (b != '\n') every_byte += static_cast<char>(b);
  std::string every_control = "! ";  // valid UTF-8: C0, DEL and the C1 controls
  for (int b = 0; b < 0x20; ++b)
    if (b != '\n') every_control += static_cast<char>(b);
  every_control += '\x7f';
  for (int b = 0x80; b < 0xA0; ++b) every_control += std::string{'\xc2', static_cast<char>(b)};
  scratch.WriteZoneList(
      "A.ZNL", {
                   "! cls \x1b[2J\x1b[H end",
                   "! title \x1b]0;pwned\x07 end",
                   "! clip \x1b]52;c;cHduZWQ=\x1b\\ end",
                   "! ctl \x01\x08\x09\x0d\x7f\0 end"s,
                   "! c1 \xc2\x9b" "2J \xc2\x9d" "0;x\xc2\x9c end",
                   "! raw \x9b" "2J \xff\xfe end",
                   "! utf8 Z\xc3\xbcrich \xc2\xb0",
                   every_byte,
                   every_control,
                   // The escape is part of the file word, which matches no file.
                   "\x1b[31mdemo N47 E008 10 NDB",
                   "de\0mo N47 E008 10 NDB"s,
                   // Rejected (no longitude, no range): the echo is shown too.
                   "\x1b]0;pwned\x07 N45",
                   // The run goes on as usual after all of them.
                   "demo N47 E008 10 NDB",
               });
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(IsPlainText(r.out, /*bells=*/1));

  const std::vector<std::string> lines = SplitLines(r.out);
  for (const std::string& shown : std::vector<std::string>{
           "! cls ←[2J←[H end",
           "! title ←]0;pwned• end",
           "! clip ←]52;c;cHduZWQ=←\\ end",
           "! ctl ☺◘○♪⌂  end",
           "! c1 ?2J ?0;x? end",
           "! raw ¢2J \u00a0■ end",
           "! utf8 Zürich °",
           "File(s): ←[31MDEMO 47°00'00\"N - 008°00'00\"E range  10 ",
           "File(s): DE MO 47°00'00\"N - 008°00'00\"E range  10 ",
           "←]0;PWNED• N45" + std::string(11, ' '),
           "DEMO.BGL     -  1 object deleted",
       }) {
    EXPECT_TRUE(HasLine(lines, shown)) << shown;
  }
  // One column per byte: 2 + 255 columns wrap into rows of 80, 80, 80, 17.
  const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("!  ☺☻♥", 0) == 0;
  });
  ASSERT_NE(row, lines.end());
  ASSERT_LT(row + 3, lines.end());
  EXPECT_EQ(Columns(row[0]), 80u);
  EXPECT_EQ(Columns(row[1]), 80u);
  EXPECT_EQ(Columns(row[2]), 80u);
  EXPECT_EQ(Columns(row[3]), 17u);
  // In a valid UTF-8 line the 32 C1 controls show as "?", one column each.
  const auto controls = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("!  ☺", 0) == 0 && line.find("⌂") != std::string::npos &&
           line.find("¢") == std::string::npos;
  });
  ASSERT_NE(controls, lines.end());
  EXPECT_EQ(Columns(*controls), 2u + 31 + 1 + 32);
  EXPECT_EQ(controls->substr(controls->size() - 32), std::string(32, '?'));
}

// On a terminal: the title, the clipboard and the screen stay the
// terminal's own, also for a zone list whose name is an escape sequence.
TEST(HostileE2E, EscapeSequencesDoNotReachTheTerminal) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  scratch.WriteFile("DEMO.BGL", NdbBgl(1));
  scratch.WriteZoneList("\x1b]2;named\x07.znl", {
                                                    "! \x1b]0;pwned\x07",
                                                    "! \x1b]52;c;cHduZWQ=\x07",
                                                    "! \x1b]52;c;cHduZWQ=\x1b\\",
                                                    "! \x1b[2J\x1b[H\x1b[31m\xc2\x9b" "31m red?",
                                                });
  TmuxOptions options;
  options.end_marker = true;
  TmuxSession tmux(scratch, {}, options);
  ASSERT_TRUE(tmux.WaitForText("Press <c> to continue any other key aborts"))
      << tmux.Capture(false, true);
  const std::string title = tmux.Query("#{pane_title}");
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitForText("Thanks for using ZONEWIPE")) << tmux.Capture(false, true);
  EXPECT_TRUE(EndedAndTerminalRestored(tmux));
  EXPECT_EQ(tmux.Query("#{pane_title}"), title);
  EXPECT_EQ(tmux.ListBuffers(), "");
  const Screen screen = tmux.CaptureScreen(true);
  EXPECT_TRUE(screen.Find("Processing ←]2;named•.znl").has_value());
  // The heading is white on black, as every heading: no colour of its own.
  EXPECT_TRUE(screen.HasTextIn("! ←[2J←[H←[31m?31m red?", kWhite, kBlack));
}

// A scenery file named with escape sequences fails to be read: the per-file
// line and the one line on standard error show the name as glyphs.
TEST(HostileE2E, HostileFileNameInTheFailureReport) {
  Scratch scratch;
  scratch.WriteFile("\x1b]0;x\x07\x1b[2J.BGL", WithComPointer(NdbBgl(1), -5));
  scratch.WriteZoneList("\x1b[2J.znl", {"* N47 E008 10 COM"});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(IsPlainText(r.out));
  EXPECT_TRUE(IsPlainText(r.err));
  const std::vector<std::string> lines = SplitLines(r.out);
  EXPECT_TRUE(HasLine(lines, "Processing ←[2J.znl")) << r.out;
  // The 12-column name field cuts the name; the failure ends the line.
  EXPECT_TRUE(HasLine(lines, "←]0;x•←[2J.B - ")) << r.out;
  const std::vector<std::string> err = SplitLines(r.err);
  ASSERT_EQ(err.size(), 1u) << r.err;
  EXPECT_EQ(err[0].rfind("zonewipe: cannot read ", 0), 0u) << err[0];
  EXPECT_NE(err[0].find("←]0;x•←[2J.BGL"), std::string::npos) << err[0];
}

// A texture directory whose 4,000 rows all send the walk over one run of
// 3,000 cells inside the zone (12 million steps in a file of 58 KB) ends
// the run through the failure path at once; the NDB disabled before it in
// the same file stays disabled.
TEST(HostileE2E, TextureDirectoryRevisitingOneRunEndsTheRun) {
  const std::string bgl = RevisitingTexBgl();
  const size_t section = NdbBgl(1).size();
  Scratch scratch;
  scratch.WriteFile("A.BGL", bgl);
  scratch.WriteZoneList("WORLD.ZNL", {"A S8900 W17900 N8900 E17900 NDB TEX"});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "zonewipe: cannot edit A.BGL: texture directory revisits one run too often\n");
  const std::string after = scratch.ReadFile("A.BGL");
  ASSERT_EQ(after.size(), bgl.size());
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(after.substr(0, section), bgl.substr(0, section), 1,
                                         &disabled));
  EXPECT_EQ(disabled, 1);
}

// A 1 MB line is one line like any other; a zone list may lack its last
// line end; a line above the bound of 1 MiB ends the run through the
// failure path (naming the file and the line) and keeps earlier edits.
TEST(HostileE2E, LongLinesAndMissingLineEnds) {
  Scratch scratch;
  const std::string bgl = NdbBgl(1);
  scratch.WriteFile("DEMO.BGL", bgl);
  scratch.WriteFile("OTHER.BGL", bgl);
  std::string long_entry = "demo N47 E008 10 NDB";
  while (long_entry.size() < 1000000) long_entry += " AIR";
  scratch.WriteZoneList("A.ZNL", {long_entry, "! after the long line"});
  scratch.WriteFile("B.ZNL", "other N47 E008 10 NDB");  // no line end
  scratch.WriteZoneList("C.ZNL", {"! before the longest line", "!" + std::string(1 << 20, 'x')});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(IsPlainText(r.out));
  const std::vector<std::string> lines = SplitLines(r.out);
  EXPECT_TRUE(HasLine(lines, "File(s): DEMO 47°00'00\"N - 008°00'00\"E range  10 "));
  EXPECT_TRUE(HasLine(lines, "Objects: NDB AIR "));
  EXPECT_TRUE(HasLine(lines, "DEMO.BGL     -  1 object deleted"));
  EXPECT_TRUE(HasLine(lines, "! after the long line"));
  EXPECT_TRUE(HasLine(lines, "OTHER.BGL    -  1 object deleted"));
  EXPECT_TRUE(HasLine(lines, "! before the longest line"));
  EXPECT_EQ(r.out.find("xxxx"), std::string::npos);
  EXPECT_EQ(r.err, "zonewipe: cannot read C.ZNL: line 2 is longer than 1048576 bytes\n");
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("DEMO.BGL"), bgl, 1, &disabled));
  EXPECT_EQ(disabled, 1);
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("OTHER.BGL"), bgl, 1, &disabled));
  EXPECT_EQ(disabled, 1);
}

}  // namespace
}  // namespace zw::e2e
