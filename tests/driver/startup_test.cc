/*
 * Checks what happens before any zone list is read: parsing the command tail, finding the scenery
 * files, printing the warning and asking for consent. Each test sets up an in-memory disk and
 * scripted keys, calls RunStartup and looks at its result, the printed text and the scenery
 * directory left in the program state. The search comes first, so without BGL files the run ends
 * before the warning is shown.
 */
#include "driver/startup.h"

#include <gtest/gtest.h>

#include "support/memory_disk.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"

namespace zw {
namespace {

TEST(AutoConfirmTest, SwitchAnywhereInEitherCase) {
  // Only a slash directly followed by the letter counts, wherever it stands: "x/ex" and "/EXTRA"
  // match, while "/ E" has a space in between and "e/" has the wrong order.
  struct Case {
    const char* tail;
    bool confirm;
  } cases[] = {
      {"", false},        {"/E", true},      {"/e", true},     {"x/ex", true},
      {"foo /E", true},   {"   /e", true},   {"/EXTRA", true}, {"-E", false},
      {"E", false},       {"/ E", false},    {"e/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAutoConfirm(c.tail), c.confirm) << c.tail;
}

// The platform refers to the console, keyboard and disk declared before it, so they have to stay
// in this order.
struct StartupFixture : ::testing::Test {
  MemoryOutput out;
  Console console{out};
  ScriptedKeyboard keyboard;
  MemoryDisk disk{"/home/pilot/fs"};
  PlatformSet platform{console, keyboard, disk};
  ProgramState state;
};

TEST_F(StartupFixture, ConfirmWithEitherCaseOfC) {
  for (const char* key : {"c", "C"}) {
    disk.files = {{"A.BGL", ""}};
    keyboard.keys = {key};
    // Reset for each key, so that the count of 1 below belongs to this run alone.
    keyboard.discards = 0;
    EXPECT_TRUE(RunStartup(platform, state, ""));
    // Stays empty because the BGL file lies in the current directory.
    EXPECT_EQ(state.sceneryDir, "");
    EXPECT_EQ(keyboard.discards, 1) << "type-ahead is discarded before the prompt";
  }
}

TEST_F(StartupFixture, EveryOtherKeyRefusesWithBell) {
  const std::string f1 = std::string(1, '\0') + static_cast<char>(59);
  for (const std::string& key : {std::string("\x1b"), std::string("\r"), f1, std::string("x")}) {
    out.text.clear();
    disk.files = {{"A.BGL", ""}};
    keyboard.keys = {key};
    EXPECT_FALSE(RunStartup(platform, state, ""));
    // Unlike an abort in the middle of a run, a refusal here rings the bell before its message.
    const std::string tail = "Press <c> to continue any other key aborts\n\a\nProgram aborted...\n";
    ASSERT_GE(out.text.size(), tail.size());
    EXPECT_EQ(out.text.substr(out.text.size() - tail.size()), tail);
  }
}

TEST_F(StartupFixture, EndOfInputIsARefusal) {
  disk.files = {{"A.BGL", ""}};
  // No keys are scripted, so the prompt meets the end of input at once.
  EXPECT_FALSE(RunStartup(platform, state, ""));
  EXPECT_NE(out.text.find("Program aborted..."), std::string::npos);
}

TEST_F(StartupFixture, AutoConfirmDoesNotWait) {
  disk.files = {{"A.BGL", ""}};
  // This key would refuse if it were read, so success together with the key still waiting shows
  // that the prompt was printed but not answered.
  keyboard.keys = {"x"};
  EXPECT_TRUE(RunStartup(platform, state, "/e"));
  EXPECT_EQ(keyboard.keys.size(), 1u) << "no key was read";
  EXPECT_NE(out.text.find("Press <c> to continue any other key aborts\n"), std::string::npos);
}

TEST_F(StartupFixture, WholeTranscript) {
  disk.files = {{"A.BGL", ""}};
  keyboard.keys = {"c"};
  ASSERT_TRUE(RunStartup(platform, state, ""));
  // Compared from the first character to the last, so the accepted key must not be echoed after
  // the prompt.
  EXPECT_EQ(out.text,
            "\n\n\nZonewipe V 1.0.9\n"
            "Disables navaids, markers, COM, scenery objects and grid cells in zones\n"
            "\n\nWARNING!\n\n"
            "This program will modify the BGL files and the objects\n"
            "specified in all the files with the extention <.ZNL>\n\n"
            "Following objects are disabled within BGL files:\n"
            "- Scenery elements (Runways, Lines, Buildings etc.)\n"
            "- Navaids including ILS, NDB, VOR\n"
            "- COM frequencies\n"
            "- Textures / Elevations\n"
            "- Inner, Middle, Outer Markers\n\n"
            "You are strongly advised to read ZONEWIPE.DOC\n"
            "and back up your files before using this program!\n\n\n"
            "Press <c> to continue any other key aborts\n");
  // Startup must also leave the band table filled in; the comparison is exact, without a
  // tolerance.
  EXPECT_EQ(state.bands.table[1], 1.4086405038833618);
}

// Files in the current directory win and leave the path empty. Otherwise the folder is matched in
// any case, but only if it holds a BGL file: a SCENERY with just B.TXT gives way to scenery. If
// both qualify, SCENERY is taken. The path ends in a slash, and from the root it is "/Scenery/"
// with no doubled slash.
TEST_F(StartupFixture, SceneryDiscovery) {
  struct Case {
    std::map<std::string, std::string> files;
    std::string cwd;
    bool found;
    std::string dir;
  } cases[] = {
      {{{"a.bgl", ""}, {"scenery/B.BGL", ""}}, "/fs", true, ""},
      {{{"SCENERY/B.BGL", ""}}, "/fs", true, "/fs/SCENERY/"},
      {{{"Scenery/b.bgl", ""}}, "/", true, "/Scenery/"},
      {{{"SCENERY/B.TXT", ""}, {"scenery/B.BGL", ""}}, "/fs", true, "/fs/scenery/"},
      {{{"scenery/B.BGL", ""}, {"SCENERY/C.BGL", ""}}, "/fs", true, "/fs/SCENERY/"},
      {{{"scenery/B.TXT", ""}, {"X.ZNL", ""}}, "/fs", false, ""},
      {{}, "/fs", false, ""},
  };
  for (const Case& c : cases) {
    out.text.clear();
    disk.files = c.files;
    disk.cwd = c.cwd;
    keyboard.keys = {"c"};
    // Without the reset, a directory found by one case could show up in the next.
    state = ProgramState{};
    EXPECT_EQ(RunStartup(platform, state, ""), c.found);
    EXPECT_EQ(state.sceneryDir, c.dir);
    if (!c.found) {
      const std::string block =
          "No BGL files found in local or \\SCENERY directory!\n\n"
          "- copy the ZONEWIPE files to your \\SCENERY or FS5 directory\n"
          "or \n"
          "- copy the scenery files to your ZONEWIPE directory\n"
          "\a\nProgram aborted...\n";
      ASSERT_GE(out.text.size(), block.size());
      EXPECT_EQ(out.text.substr(out.text.size() - block.size()), block);
      EXPECT_EQ(out.text.find("WARNING"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zw
