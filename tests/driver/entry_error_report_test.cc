/*
 * Feeds zone list lines to the parser and checks what the user sees and waits for when one is
 * rejected. Text goes through a real console into an in-memory output, while a scripted keyboard
 * records the waits instead of spending them. The expected order is bell, flush, 500 ms sleep,
 * report lines, flush, 2000 ms pause. The later tests cover colours and how awkward bytes in the
 * echoed line are shown.
 */
#include "driver/entry_error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"
#include "zonelist/parser.h"
#include "zonelist/rejected_entries.h"

namespace zw {
namespace {

// Parses `line` and reports a rejection, as the run loop does.
void ParseAndReport(const std::string& line, ZoneEntry& zone, Console& console,
                    Keyboard& keyboard) {
  const std::vector<std::string> reasons = ParseZoneEntry(line, zone);
  // An empty list of reasons means the line was accepted, and then nothing is printed and no wait
  // is made.
  if (!reasons.empty()) PrintEntryErrorReport(console, keyboard, line, reasons);
}

// Runs one line in its constructor and keeps the results. The console lives only inside that
// constructor, so its final foreground is copied out before it goes.
struct Parsed {
  ZoneEntry zone;
  MemoryOutput out;
  ScriptedKeyboard keyboard;
  int foreground = -1;

  explicit Parsed(const std::string& line, bool terminal = false)
      : out(terminal) {
    Console console(out);
    ParseAndReport(line, zone, console, keyboard);
    foreground = console.foreground();
  }
};

// ---------------------------------------------------------------------------
// The report of each rejected entry.

std::string Report(const std::string& lines, const std::string& echo) {
  return "\a* Error *\n"
         "Some parameter(s) are missing... skipping to next entry\n" +
         lines + "Line processed was\n" + echo + "           \n";
}

TEST(EntryErrorReportTest, RejectedEntriesReportWhatIsMissing) {
  for (const RejectedCase& c : kRejectedCases) {
    SCOPED_TRACE(c.entry);
    Parsed p(c.entry);
    EXPECT_EQ(p.zone.filePattern, "");
    EXPECT_EQ(p.out.text, Report(c.lines, c.entry));
    // Each case gets a fresh keyboard, so these one-element lists also prove that neither wait
    // happens twice.
    EXPECT_EQ(p.keyboard.sleeps, std::vector<int>{500});
    EXPECT_EQ(p.keyboard.pauses, std::vector<int>{2000});
  }
}

TEST(EntryErrorReportTest, EchoIsUpperCasedWithElevenSpaces) {
  Parsed p("n45 e010 ndb");
  EXPECT_EQ(p.out.text,
            Report("No file name\nNo Range or wrong area data\n",
                   "N45 E010 NDB"));
}

// A keyboard that notes what the console had delivered when each wait began.
class ProbeKeyboard : public ScriptedKeyboard {
 public:
  // Holds a reference to the output, which must outlive this keyboard.
  explicit ProbeKeyboard(const MemoryOutput& out) : out_(out) {}
  void Sleep(int ms) override {
    ScriptedKeyboard::Sleep(ms);
    at_sleep = out_.text;
    flushes_at_sleep = out_.flushes;
  }
  void Pause(int ms) override {
    ScriptedKeyboard::Pause(ms);
    at_pause = out_.text;
    flushes_at_pause = out_.flushes;
  }
  std::string at_sleep, at_pause;
  // -1 marks a wait that never came, as distinct from one that began with 0 flushes.
  int flushes_at_sleep = -1, flushes_at_pause = -1;

 private:
  const MemoryOutput& out_;
};

TEST(EntryErrorReportTest, ReportIsFlushedBeforeTheToneAndThePause) {
  MemoryOutput out;
  Console console(out);
  ProbeKeyboard keyboard(out);
  ZoneEntry zone;
  ParseAndReport("FOO N45 E010", zone, console, keyboard);
  // The bell sounds, then half a second of silence, then the lines.
  EXPECT_EQ(keyboard.at_sleep, "\a");
  EXPECT_EQ(keyboard.flushes_at_sleep, 1);
  // Equality with the final text shows that nothing is written after the pause begins.
  EXPECT_EQ(keyboard.at_pause, out.text);
  EXPECT_EQ(keyboard.flushes_at_pause, 2);
  EXPECT_EQ(keyboard.sleeps, std::vector<int>{500});
  EXPECT_EQ(keyboard.pauses, std::vector<int>{2000});
  EXPECT_TRUE(keyboard.keys.empty());
}

TEST(EntryErrorReportTest, ReportColoursOnATerminal) {
  Parsed p("FOO N45 E010", /*terminal=*/true);
  EXPECT_EQ(p.out.text,
            "\a"
            "\x1b[0;93;40m* Error *\n"
            "Some parameter(s) are missing... skipping to next entry\n"
            "No Range or wrong area data\n"
            "Line processed was\n"
            "\x1b[97mFOO N45 E010           \n");
  EXPECT_EQ(p.foreground, kWhite);
}

TEST(EntryErrorReportTest, ReportKeepsTheBackground) {
  MemoryOutput out(true);
  Console console(out);
  // A background other than the black of the previous test, so a report that set its own would
  // show here.
  console.SetColors(kLightGrey, kBlue);
  ScriptedKeyboard keyboard;
  ZoneEntry zone;
  ParseAndReport("FOO", zone, console, keyboard);
  EXPECT_EQ(console.foreground(), kWhite);
  EXPECT_EQ(console.background(), kBlue);
}

TEST(EntryErrorReportTest, HostileEchoSendsNoControlBytes) {
  // ESC sequences, a tab and a bell inside a word.
  Parsed p("\x1b]0;pwn\x07\x1b[2J\tx N45");
  ASSERT_EQ(p.zone.filePattern, "");
  const std::string& text = p.out.text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // The search starts at 1 to step over the report's own bell at index 0.
  EXPECT_EQ(text.find('\t'), std::string::npos);
  // The only bell is the one of the report.
  EXPECT_EQ(text.find('\a', 1), std::string::npos);
  // 19 is the length of the searched line with its newline, so echo is the index of the first
  // echoed byte.
  const size_t echo = text.find("Line processed was\n") + 19;
  EXPECT_EQ(text.substr(echo),
            "\xE2\x86\x90]0;PWN\xE2\x80\xA2\xE2\x86\x90[2J\xE2\x97\x8BX N45"
            "           \n");

  Parsed t("\x1b[31mX N45", /*terminal=*/true);
  const std::string& shown = t.out.text;
  // On a terminal the console sends its own escape sequences, so only the text after the last
  // expected one, the switch to white, must be free of ESC.
  const size_t white = shown.find("\x1b[97m");
  ASSERT_NE(white, std::string::npos);
  EXPECT_EQ(shown.find('\x1b', white + 1), std::string::npos);
}

TEST(EntryErrorReportTest, EchoShowsNonUtf8LinesAsCodePage437) {
  // 0x82 alone is not valid UTF-8, so it is read as code page 437, where it is é. The é stays
  // lower case in both lines although the ASCII letters are raised.
  Parsed dos("CAF\x82 N45");
  EXPECT_NE(dos.out.text.find("CAF\xC3\xA9 N45           \n"),
            std::string::npos);
  Parsed utf8("caf\xC3\xA9 N45");
  EXPECT_NE(utf8.out.text.find("CAF\xC3\xA9 N45           \n"),
            std::string::npos);
}

}  // namespace
}  // namespace zw
