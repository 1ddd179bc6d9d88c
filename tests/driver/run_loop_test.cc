/*
 * Runs zone lists against an in-memory console, keyboard and disk, then checks the printed text,
 * the editor calls and the observer events. No BGL data is edited: a recording editor logs each
 * call and adds a scripted number to the deleted count in the shared program state, which is where
 * the run gets the counts it prints. A test fills the disk and the keys, starts the run and
 * compares what is left behind. Printed text, calls and state all build up, so a test that runs
 * twice clears what it compares again.
 */
#include "driver/run_loop.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <functional>

#include "driver/startup.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"

namespace zw {
namespace {

// Records the editor calls and disables a scripted number of objects per call.
class RecordingEditors : public SectionEditors {
 public:
  // The state is kept by reference and must be the one handed to RunZoneLists; with another one
  // the scripted counts would never reach the file lines.
  explicit RecordingEditors(ProgramState& state) : state_(state) {}
  // The recorded text leaves out level 0, so a COM call reads "COM F.BGL" while a texture call
  // with level 1 reads "TEX1 F.BGL".
  void Edit(SectionKind section, const std::string& n, int level) override {
    Call(std::string(SectionName(section)) + (level ? std::to_string(level) : "") + " " + n);
  }

  std::vector<std::string> calls;
  // Keys must match the recorded text exactly, level digit included; a call without an entry
  // disables nothing.
  std::map<std::string, float> disables;  // call -> objects it disables
  // May stay empty. It runs before the call is recorded or counted, so it sees the output just as
  // the run left it on entering the editor.
  std::function<void()> on_call;  // runs before each call

 private:
  void Call(const std::string& call) {
    if (on_call) on_call();
    calls.push_back(call);
    // Adds instead of assigning, so the sections of one file sum up. The map's operator[] yields 0
    // for a call that was not scripted.
    state_.fileDeletedCount += disables[call];
  }
  ProgramState& state_;
};

// The members refer to one another, so their order matters: the console needs the output, the
// platform needs console, keyboard and disk, and the editors need the state. Resetting the state
// by assignment keeps the editors' reference valid.
struct RunLoopFixture : ::testing::Test {
  MemoryOutput out;
  Console console{out};
  ScriptedKeyboard keyboard;
  MemoryDisk disk{"/fs"};
  PlatformSet platform{console, keyboard, disk};
  ProgramState state;
  RecordingEditors editors{state};

  // Returns all the text since the output was last cleared, not just this run's. The confirm flag
  // is set here, so a test may reset the state just before calling.
  std::string Run(bool auto_confirm = true) {
    state.autoConfirm = auto_confirm;
    RunZoneLists(platform, state, editors);
    return out.text;
  }
};

// With everything selected, the textures take six calls, one per level, while VOR and ILS share a
// single one.
TEST(CallEditorsTest, FixedOrderAndConditions) {
  ProgramState state;
  RecordingEditors editors(state);
  ZoneEntry all;
  all.com = all.ndb = all.vor = all.imo = all.tex = all.sce = all.ils = all.air = 1;
  CallEditors(all, editors, "F.BGL");
  EXPECT_EQ(editors.calls,
            (std::vector<std::string>{"COM F.BGL", "SCE F.BGL", "NDB F.BGL", "IMO F.BGL",
                                      "VOR/ILS F.BGL", "TEX1 F.BGL", "TEX2 F.BGL",
                                      "TEX3 F.BGL", "TEX4 F.BGL", "TEX5 F.BGL",
                                      "TEX6 F.BGL"}));
  // Either flag alone must be enough to trigger the shared call.
  for (auto [vor, ils] : {std::pair{1.f, 0.f}, {0.f, 1.f}}) {
    editors.calls.clear();
    ZoneEntry e;
    e.vor = vor;
    e.ils = ils;
    CallEditors(e, editors, "F.BGL");
    EXPECT_EQ(editors.calls, std::vector<std::string>{"VOR/ILS F.BGL"});
  }
  // AIR has no editor of its own, which is why the AIR entries in the transcripts below end with
  // nothing deleted.
  editors.calls.clear();
  ZoneEntry air;
  air.air = 1;
  CallEditors(air, editors, "F.BGL");
  EXPECT_TRUE(editors.calls.empty());
}

TEST_F(RunLoopFixture, NoZoneList) {
  EXPECT_EQ(Run(), "\n\n\nThanks for using ZONEWIPE\n");
}

TEST_F(RunLoopFixture, WholeTranscriptUnderAutoConfirm) {
  disk.files = {
      {"B.BGL", ""},
      {"A.BGL", ""},
      {"Z.ZNL",
       "   ! Swiss area\r\n# comment\r\n   \r\n\r\n"
       "* N45 W074 N46 W073 COM SCE\r\n"
       "EUROPE N4730 E00830 .5 AIR\r\n"},
  };
  // A.BGL gets 1 + 1 = 2 and prints the plural; B.BGL gets 1 from COM and 0 from the unscripted
  // SCE, and prints the singular.
  editors.disables = {{"COM A.BGL", 1}, {"SCE A.BGL", 1}, {"COM B.BGL", 1}};
  EXPECT_EQ(Run(),
            "\n\n"
            "\nProcessing Z.ZNL\n\n"
            "\n" + std::string(kRuleLine) + "\n! Swiss area\n" +
            std::string(kRuleLine) + "\n"
            "\nFile(s): * 45°00'00\"N - 074°00'00\"W  to  46°00'00\"N - 073°00'00\"W \n"
            "Objects: SCE COM \n"
            "Press <Esc> to abort, <s> to skip this entry, <c> to continue\n"
            "processing...\n\n"
            "A.BGL        -  2 objects deleted\n"
            "B.BGL        -  1 object deleted\n" +
            std::string(kRuleLine) + "\n"
            "\nFile(s): EUROPE 47°30'00\"N - 008°30'00\"E range  .5 \n"
            "Objects: AIR \n"
            "Press <Esc> to abort, <s> to skip this entry, <c> to continue\n"
            "processing...\n\n"
            "No objects deleted\n"
            "\nThanks for using ZONEWIPE\n");
  // The rectangle's corners were ordered south-west first.
  EXPECT_EQ(editors.calls, (std::vector<std::string>{"COM A.BGL", "SCE A.BGL", "COM B.BGL",
                                                     "SCE B.BGL"}));
}

// A run cut short must show every file it finished and the one it was in:
// the output is written out before each file's editors run (ending in that
// file's name) and after its count.
TEST_F(RunLoopFixture, FileLinesAreWrittenOutAsTheRunGoesOn) {
  // Two files times two sections make four editor calls: the first two fall in A.BGL, the last two
  // in B.BGL.
  disk.files = {{"A.BGL", ""}, {"B.BGL", ""}, {"Z.ZNL", "* N45 W074 N46 W073 COM SCE\r\n"}};
  editors.disables = {{"COM A.BGL", 2}};
  std::vector<std::string> written_at_call;
  // Cuts the text at the flushed length, so output that was printed but is still buffered does not
  // count.
  editors.on_call = [&] { written_at_call.push_back(out.text.substr(0, out.flushed)); };
  Run();
  ASSERT_EQ(written_at_call.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const std::string& written = written_at_call[i];
    // Both calls for a file expect the same ending, because nothing may be written between its
    // sections. By the third call the count of A.BGL must be out as well.
    const std::string file_line = i < 2 ? "\nA.BGL        - " : "A.BGL        -  2 objects deleted\nB.BGL        - ";
    // Stops the test before the unsigned subtraction below could wrap around.
    ASSERT_GE(written.size(), file_line.size());
    EXPECT_EQ(written.substr(written.size() - file_line.size()), file_line) << i;
  }
  // The last flush came after the last file's count.
  const std::string last_line = "B.BGL        -  no objects found\n";
  // Neither section disables anything in B.BGL, hence this wording. The closing thanks are printed
  // later and must not be part of the flushed text here.
  ASSERT_GE(out.flushed, last_line.size());
  EXPECT_EQ(out.text.substr(out.flushed - last_line.size(), last_line.size()), last_line);
}

TEST_F(RunLoopFixture, CornersOrderedBeforeTheEditorsRun) {
  // The list gives the north-east corner first. Latitudes and longitudes are each put in ascending
  // order, west being negative, so -74 comes before -73.
  disk.files = {{"A.BGL", ""}, {"Z.ZNL", "A N46 W073 N45 W074 NDB\n"}};
  Run();
  EXPECT_EQ(state.zoneEntry.lat1, 45.f);
  EXPECT_EQ(state.zoneEntry.lat2, 46.f);
  EXPECT_EQ(state.zoneEntry.lon1, -74.f);
  EXPECT_EQ(state.zoneEntry.lon2, -73.f);
}

TEST_F(RunLoopFixture, PromptAnswers) {
  // A function key arrives as a zero character and a code. It is joined from two strings because a
  // plain literal would end at the zero.
  const std::string f1 = std::string(1, '\0') + static_cast<char>(59);
  struct Case {
    std::string key;
    bool runs;
  } cases[] = {{"s", false}, {"S", false}, {"x", false}, {"\r", false}, {f1, false},
               {"c", true},  {"C", true}};
  for (const Case& c : cases) {
    out.text.clear();
    editors.calls.clear();
    // Each key starts from a fresh state and empty output, or the "skipped" text of an earlier key
    // would be found again.
    state = ProgramState{};
    disk.files = {{"A.BGL", ""}, {"Z.ZNL", "A N45 E010 5 NDB\n"}};
    keyboard.keys = {c.key};
    const std::string text = Run(false);
    EXPECT_EQ(!editors.calls.empty(), c.runs) << c.key;
    EXPECT_EQ(text.find("... skipped\n\n") != std::string::npos, !c.runs) << c.key;
  }
}

TEST_F(RunLoopFixture, EscAndEndOfInputAbortWithoutBell) {
  for (bool at_end : {false, true}) {
    out.text.clear();
    state = ProgramState{};
    // The second entry shows that an abort ends the whole run: the text must stop right after the
    // first prompt.
    disk.files = {{"A.BGL", ""}, {"Z.ZNL", "A N45 E010 5 NDB\nA N45 E010 5 VOR\n"}};
    // With no keys left, the keyboard reports the end of input, which has to act like Esc.
    keyboard.keys.clear();
    if (!at_end) keyboard.keys = {"\x1b"};
    const std::string text = Run(false);
    const std::string tail = "continue\n\nProgram aborted\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find('\a'), std::string::npos);
    EXPECT_TRUE(editors.calls.empty());
  }
}

TEST_F(RunLoopFixture, RejectedEntryIsSkippedWithoutPrompt) {
  disk.files = {{"A.BGL", ""}, {"Z.ZNL", "N45 E010 VOR\n"}};
  // Confirmation is on and no key is scripted, so a prompt would end in an abort instead of the
  // "skipped" text expected below.
  const std::string text = Run(false);
  EXPECT_EQ(text.find("Press <Esc>"), std::string::npos);
  EXPECT_NE(text.find("Line processed was\nN45 E010 VOR           \n\n... skipped\n\n"),
            std::string::npos);
}

TEST_F(RunLoopFixture, TwoZoneListsInNameOrderOnce) {
  disk.files = {{"b.znl", "! second\n"}, {"A.ZNL", "! first\n"}};
  const std::string text = Run();
  const size_t a = text.find("Processing A.ZNL"), b = text.find("Processing b.znl");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(text.find("! first"), b);
  // Searching on from the second list proves that neither list is processed again.
  EXPECT_EQ(text.find("Processing", b + 1), std::string::npos);
  EXPECT_EQ(state.zoneListCount, 2.f);
}

TEST_F(RunLoopFixture, RuleLineColours) {
  // White before the first entry, light grey after an entry that was run.
  MemoryOutput tty(true);
  // The fixture's console writes to an output without colours, so this test needs a console and
  // platform of its own.
  Console colour_console(tty);
  PlatformSet colour{colour_console, keyboard, disk};
  colour_console.Clear();
  disk.files = {{"A.BGL", ""}, {"Z.ZNL", "A N45 E010 5 AIR\nA N45 E010 5 AIR\n"}};
  state.autoConfirm = true;
  RunZoneLists(colour, state, editors);
  const std::string rule = kRuleLine;
  const size_t first = tty.text.find(rule);
  const size_t second = tty.text.find(rule, first + 1);
  // Covers the first search too: if that one fails, npos + 1 wraps to 0 and the second search
  // fails as well.
  ASSERT_NE(second, std::string::npos);
  // The last colour set before each rule line.
  auto colour_before = [&](size_t pos) {
    // Searches backwards from the rule line for the nearest escape sequence and returns it up to
    // and including its "m".
    size_t esc = tty.text.rfind("\x1b[", pos);
    return tty.text.substr(esc, tty.text.find('m', esc) - esc + 1);
  };
  EXPECT_EQ(colour_before(first), "\x1b[97m");
  EXPECT_EQ(colour_before(second), "\x1b[37m");
}

TEST_F(RunLoopFixture, LinesThatAreNotEntries) {
  // Spaces before "#" make a comment; a tab before it makes an entry.
  disk.files = {{"A.BGL", ""}, {"Z.ZNL", "   # comment\n\t# not a comment\n"}};
  const std::string text = Run();
  EXPECT_EQ(text.find("# comment"), std::string::npos);
  EXPECT_NE(text.find("No Latitude"), std::string::npos);
  EXPECT_NE(text.find("NOT A COMMENT"), std::string::npos);
}

}  // namespace
}  // namespace zw

namespace zw {
namespace {

// Writes down every event of the run as one line of text.
class EventLog : public RunObserver {
 public:
  void ZoneListBegin(const std::string& name) override { Add("list " + name); }
  // The flag is left out of the log, here and for entries, so these tests do not check it.
  void Heading(int line, const std::string& text, bool) override {
    Add("heading " + std::to_string(line) + " " + text);
  }
  void EntryBegin(int line, const std::string& text, bool) override {
    Add("entry " + std::to_string(line) + " " + text);
  }
  void Rejected(const std::vector<std::string>& reasons) override {
    std::string text = "rejected";
    for (const std::string& r : reasons) text += " [" + r + "]";
    Add(text);
  }
  void Accepted(const ZoneEntry& zone) override {
    char corners[96];
    // The order is lat1, lon1, lat2, lon2, and %g drops trailing zeros: 45.0 is logged as "45".
    // snprintf cuts an overlong text to the buffer size.
    std::snprintf(corners, sizeof corners, "accepted %s %g %g %g %g", zone.filePattern.c_str(),
                  zone.lat1, zone.lon1, zone.lat2, zone.lon2);
    Add(corners);
  }
  void Skipped() override { Add("skipped"); }
  void FileBegin(const std::string& name) override { Add("file " + name); }
  void FileEnd(const std::string& name, float count) override {
    Add("end " + name + " " + std::to_string(static_cast<int>(count)));
  }
  void EntryEnd(float total) override { Add("total " + std::to_string(static_cast<int>(total))); }
  void RunEnd() override { Add("run end"); }

  std::vector<std::string> events;

 private:
  void Add(std::string event) { events.push_back(std::move(event)); }
};

// The observer hears every line that counts, with its number, the parser's
// reasons, the corners as ordered, each file with its count and the
// entry's total, in run order; the screen is the one without an observer.
TEST_F(RunLoopFixture, ObserverHearsTheRunInOrder) {
  // Comments and blank lines produce no event but still count as lines, so the FOO entry is number
  // 4.
  disk.files["A.ZNL"] =
      "  ! Title\r\n# comment\r\n\r\nFOO N45 20 VOR\r\n"
      "  * N46 E010 N45 E009 NDB IMO\r\nX N45 E010 5 COM\r\n";
  disk.files["B.ZNL"] = "! Second\r\n";
  disk.files["P.BGL"] = "";
  disk.files["Q.BGL"] = "";
  editors.disables["NDB P.BGL"] = 2;
  editors.disables["IMO Q.BGL"] = 1;
  state.autoConfirm = true;
  // The run without an observer supplies the screen text that the observed run must repeat
  // exactly.
  RunZoneLists(platform, state, editors);
  const std::string plain = out.text;

  out.text.clear();
  state = ProgramState{};
  // The reset also cleared this flag; without it the second run would wait for a key.
  state.autoConfirm = true;
  EventLog log;
  RunZoneLists(platform, state, editors, log);
  EXPECT_EQ(out.text, plain);
  // Entry 5 is logged with its corners swapped into order and totals 2 + 1 = 3. Entry 6 matches
  // neither file, so its total of 0 follows at once; as a range entry it has -1 for the second
  // corner. A rejected entry gets no "skipped" event and no total, and line numbers restart with
  // each list.
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "list A.ZNL",
                            "heading 1 ! Title",
                            "entry 4 FOO N45 20 VOR",
                            "rejected [No Longitude]",
                            "entry 5 * N46 E010 N45 E009 NDB IMO",
                            "accepted * 45 9 46 10",
                            "file P.BGL",
                            "end P.BGL 2",
                            "file Q.BGL",
                            "end Q.BGL 1",
                            "total 3",
                            "entry 6 X N45 E010 5 COM",
                            "accepted X 45 10 -1 -1",
                            "total 0",
                            "list B.ZNL",
                            "heading 1 ! Second",
                            "run end",
                        }));
}

// Skips are told; an abort ends the run without its end.
TEST_F(RunLoopFixture, ObserverHearsSkipsAndNoEndAfterAnAbort) {
  disk.files["A.ZNL"] = "X N45 E010 5 COM\r\nY N45 E010 5 COM\r\n";
  // One key per entry: the first is skipped, the second aborts. Both are reported as accepted
  // beforehand, since the prompt comes after the corners are known.
  keyboard.keys = {"s", "\x1b"};
  EventLog log;
  state.autoConfirm = false;
  RunZoneLists(platform, state, editors, log);
  EXPECT_EQ(log.events, (std::vector<std::string>{"list A.ZNL", "entry 1 X N45 E010 5 COM",
                                                  "accepted X 45 10 -1 -1", "skipped",
                                                  "entry 2 Y N45 E010 5 COM",
                                                  "accepted Y 45 10 -1 -1"}));
}

}  // namespace
}  // namespace zw
