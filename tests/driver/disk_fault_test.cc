// Faults that no real folder can be made to show on cue: a scenery file that
// vanishes or turns into a folder between the search and the open, a zone
// list that does so between two lists, a disk that has no room left under
// a write (only root can make a full file system to try it on). Each must
// leave the run as a PlatformError that names the file, with the edits made
// before it kept and every record whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "driver/run_loop.h"
#include "platform/platform_error.h"
#include "scenery_builder/scenery_builder.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"

namespace zw {
namespace {

// A MemoryDisk whose searches may report a name that is not there and whose
// opens may fail on cue.
class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(MemoryDisk& inner) : inner_(inner) {}
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override {
    std::vector<std::string> names = inner_.Search(directory, pattern);
    if (!ghost.empty() && WildcardMatch(pattern, ghost)) names.push_back(ghost);
    return names;
  }
  std::vector<std::string> FindSubdirectories(const std::string& name) override {
    return inner_.FindSubdirectories(name);
  }
  std::unique_ptr<TextFile> OpenText(const std::string& path) override {
    if (path == fail_text) throw SystemError("open", path + " for reading", EISDIR);
    return inner_.OpenText(path);
  }
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override {
    if (++binary_opens == fail_binary_open)
      throw SystemError("open", path + " for reading and writing", EISDIR);
    return inner_.OpenBinary(path);
  }

  std::string ghost;           // a name searches report without its file
  std::string fail_text;       // OpenText of this path fails
  int fail_binary_open = 0;    // the OpenBinary call (counted from 1) that fails
  int binary_opens = 0;

 private:
  MemoryDisk& inner_;
};

// A scenery file with one COM frequency and one NDB at 47°N 8°E.
std::string ComAndNdb() {
  SceneryBuilder b;
  b.AddCom(PositionAt(47, 8));
  b.AddNdb(PositionAt(47, 8));
  const std::vector<uint8_t> bytes = b.Build();
  return std::string(bytes.begin(), bytes.end());
}

// A.BGL (`bgl`, by default ComAndNdb()) as a clean run of `zone_list`
// leaves it.
std::string EditedCleanly(const std::string& zone_list, const std::string& bgl = ComAndNdb()) {
  MemoryDisk disk("/fs");
  disk.files = {{"A.BGL", bgl}, {"Z.ZNL", zone_list}};
  MemoryOutput out;
  Console console(out);
  ScriptedKeyboard keyboard;
  PlatformSet platform{console, keyboard, disk};
  EXPECT_EQ(RunProgram(platform, "/E"), 0);
  return disk.files["A.BGL"];
}

// A run under /E on `disk` ends with the PlatformError `message`, before
// its closing words.
void ExpectRunEndsWith(Disk& disk, const std::string& message) {
  MemoryOutput out;
  Console console(out);
  ScriptedKeyboard keyboard;
  PlatformSet platform{console, keyboard, disk};
  try {
    RunProgram(platform, "/E");
    ADD_FAILURE() << "the run ended as if nothing had failed:\n" << out.text;
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
  EXPECT_EQ(out.text.find("Thanks for using ZONEWIPE"), std::string::npos);
}

TEST(DiskFaultTest, FailureBetweenSearchAndOpenEndsTheRunAndKeepsEarlierEdits) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> zone_lists;
    std::function<void(FaultyDisk&)> fault;
    std::string message;
    std::string a_as_after;  // the zone list whose clean run A.BGL matches
  } cases[] = {
      {"scenery file deleted after the search",
       {{"Z.ZNL", "* N47 E008 10 NDB\r\n"}},
       [](FaultyDisk& d) { d.ghost = "GONE.BGL"; },
       "cannot open GONE.BGL for reading and writing: No such file or directory",
       "A N47 E008 10 NDB\r\n"},
      {"scenery file replaced by a folder before the next entry",
       {{"Z.ZNL", "A N47 E008 10 COM\r\nA N47 E008 10 NDB\r\n"}},
       [](FaultyDisk& d) { d.fail_binary_open = 2; },
       "cannot open A.BGL for reading and writing: Is a directory",
       "A N47 E008 10 COM\r\n"},
      {"second zone list replaced by a folder",
       {{"Y.ZNL", "A N47 E008 10 NDB\r\n"}, {"Z.ZNL", "A N47 E008 10 COM\r\n"}},
       [](FaultyDisk& d) { d.fail_text = "Z.ZNL"; },
       "cannot open Z.ZNL for reading: Is a directory",
       "A N47 E008 10 NDB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDisk memory("/fs");
    memory.files = c.zone_lists;
    memory.files["A.BGL"] = ComAndNdb();
    FaultyDisk disk(memory);
    c.fault(disk);
    ExpectRunEndsWith(disk, c.message);
    EXPECT_EQ(memory.files["A.BGL"], EditedCleanly(c.a_as_after));
    EXPECT_NE(memory.files["A.BGL"], ComAndNdb());
  }
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A disk with no room for the bytes of A.BGL from an offset on (a hole of a
// sparse file on a full disk), inside a record that a write disables: the
// write is made up to the hole and fails there. The run ends with the
// failure, and the bytes that write had made are put back: its records stay
// untouched, the writes before it stay made.
TEST(DiskFaultTest, NoRoomInsideAWriteLeavesItsRecordsUntouched) {
  struct Case {
    const char* name;
    std::string bgl;
    int64_t fullFrom;
    std::string zoneList;
    std::string asAfter;  // A.BGL as the run leaves it
  };
  std::vector<Case> cases;
  {
    SceneryBuilder b;
    b.AddNdb(PositionAt(47, 8));
    const auto second = b.AddNdb(PositionAt(47, 8));
    b.AddNdb(PositionAt(47, 8));
    const std::string bgl = Text(b.Build());
    // Inside the latitude field of the second of three records held in one
    // span.
    cases.push_back({"held records", bgl, static_cast<int64_t>(b.Offset(second)) + 5,
                     "A N47 E008 10 NDB\r\n", bgl});
  }
  {
    // Two cells of one row, both in the zone, held in one span; the second
    // one's column field straddles the hole (its high byte lies in it).
    SceneryBuilder b;
    b.AddTexCell(2, 75, 11);
    const auto second = b.AddTexCell(2, 75, 12);
    const std::string bgl = Text(b.Build());
    cases.push_back({"texture cells", bgl, static_cast<int64_t>(b.Offset(second)) + 2,
                     "A N46 E007 N48 E009 TEX\r\n", bgl});
  }
  {
    // The NDB pass writes its record below the hole; the marker pass after
    // it meets the hole inside its one record.
    SceneryBuilder b;
    b.AddNdb(PositionAt(47, 8));
    const auto marker = b.AddMarker(MarkerKind::kOuter, PositionAt(47, 8));
    const std::string bgl = Text(b.Build());
    cases.push_back({"a single record, after a pass that wrote", bgl,
                     static_cast<int64_t>(b.Offset(marker)) + 3, "A N47 E008 10 NDB IMO\r\n",
                     EditedCleanly("A N47 E008 10 NDB\r\n", bgl)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(EditedCleanly(c.zoneList, c.bgl), c.asAfter) << "the zone disables nothing more";
    MemoryDisk disk("/fs");
    disk.files = {{"A.BGL", c.bgl}, {"Z.ZNL", c.zoneList}};
    disk.fullFrom["A.BGL"] = c.fullFrom;
    ExpectRunEndsWith(disk, "cannot write A.BGL: No space left on device");
    EXPECT_EQ(disk.files["A.BGL"], c.asAfter);
  }
}

}  // namespace
}  // namespace zw
