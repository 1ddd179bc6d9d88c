// The system disk's cases that only Windows has; the others are in
// ../system_disk_test.cc.
#include "platform/system_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/system_disk_fixture.h"

namespace zw {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Every long name is matched with the program's own rule: short 8.3 names
// never match, folders are left out, names come back in UTF-8 sorted by
// their upper-cased bytes, and a pattern with a separator matches nothing.
TEST_F(SystemDiskTest, SearchMatchesLongNamesOnly) {
  for (const char* name : {"LONGSCENERY.BGL", "b.bgl", "A.BGL", "a2.Bgl",
                           "Z\xC3\xBCrich\xC2\xB0.BGL", "NOTES.TXT"})
    Write(name, "x");
  fs::create_directory("DIR.BGL");
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.BGL", {"A.BGL", "a2.Bgl", "b.bgl", "LONGSCENERY.BGL", "Z\xC3\xBCrich\xC2\xB0.BGL"}},
      {"LONGSC~1.BGL", {}},
      {"LONGSC~?.BGL", {}},
      {"a?.bgl", {"a2.Bgl"}},
      {"Z*", {"Z\xC3\xBCrich\xC2\xB0.BGL"}},
      {"DIR.BGL", {}},
      {"*\\*.BGL", {}},
      {"../*.BGL", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(disk.Search("", c.pattern), c.names);
    EXPECT_EQ(disk.Search(disk.CurrentDirectory(), c.pattern), c.names);
  }
}

// A read-only open reads and refuses writes; two names of one file (a
// hard link, another spelling) have one identity, two files two.
TEST_F(SystemDiskTest, ReadOnlyOpenAndIdentity) {
  Write("A.BGL", "abc");
  Write("B.BGL", "abc");
  auto file = disk.OpenBinaryReadOnly("A.BGL");
  uint8_t out[3];
  EXPECT_EQ(file->ReadAt(0, out, 3), 3u);
  EXPECT_EQ(file->Length(), 3);
  const uint8_t zero = 0;
  EXPECT_EQ(FailureOf([&] { file->WriteAt(0, &zero, 1); }).rfind("cannot write A.BGL: ", 0), 0u);
  EXPECT_EQ(Read("A.BGL"), "abc");
  fs::create_hard_link("A.BGL", "LINK.BGL");
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity("LINK.BGL"));
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity("a.bgl"));
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity(disk.CurrentDirectory() + "\\A.BGL"));
  EXPECT_NE(disk.Identity("A.BGL"), disk.Identity("B.BGL"));
  EXPECT_EQ(FailureOf([&] { disk.Identity("MISSING.BGL"); }).rfind("cannot stat MISSING.BGL: ", 0),
            0u);
}

// A disk rooted in a folder works inside it, whatever the current folder.
TEST_F(SystemDiskTest, RootedDiskWorksInsideItsFolder) {
  fs::create_directory("Inner");
  std::ofstream(scratch.path() / "Inner" / "A.ZNL", std::ios::binary) << "line\r\n";
  std::ofstream(scratch.path() / "Inner" / "A.BGL", std::ios::binary) << "bgl";
  fs::create_directory(scratch.path() / "Inner" / "Scenery");
  Write("OUTSIDE.BGL", "x");
  for (const std::string& root : {std::string("Inner"), (scratch.path() / "Inner").string(),
                                  (scratch.path() / "Inner").string() + "\\"}) {
    SCOPED_TRACE(root);
    SystemDisk rooted(root);
    EXPECT_TRUE(fs::equivalent(Native(rooted.CurrentDirectory()), scratch.path() / "Inner"));
    EXPECT_NE(rooted.CurrentDirectory().back(), '\\');
    EXPECT_EQ(rooted.Search("", "*.BGL"), Names{"A.BGL"});
    EXPECT_EQ(rooted.FindSubdirectories("SCENERY"), Names{"Scenery"});
    std::string line;
    ASSERT_TRUE(rooted.OpenText("A.ZNL")->ReadLine(line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(rooted.OpenBinary("A.BGL")->Length(), 3);
    // An absolute path is taken as it is.
    EXPECT_EQ(rooted.OpenBinary(disk.CurrentDirectory() + "\\OUTSIDE.BGL")->Length(), 1);
  }
  Write("FILE", "x");
  for (const char* root : {"NO-SUCH-FOLDER", "FILE"}) {
    const std::string failure = FailureOf([&] { SystemDisk(root).CurrentDirectory(); });
    EXPECT_EQ(failure.rfind("cannot open folder " + std::string(root) + ": ", 0), 0u) << failure;
  }
}

}  // namespace
}  // namespace zw
