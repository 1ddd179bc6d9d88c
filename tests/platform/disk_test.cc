#include "platform/disk.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(WildcardTest, Matches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.znl", "AREA.ZNL", true},     {"*.znl", "area.znl", true},
      {"*.znl", "AREA.ZNLX", false},   {"*.bgl", ".BGL", true},
      {"*.BGL", "A.B.BGL", true},      {"KSEA.BGL", "ksea.bgl", true},
      {"KSEA.BGL", "KSEA1.BGL", false}, {"K?EA.BGL", "KSEA.BGL", true},
      {"K?EA.BGL", "KEA.BGL", false},  {"*", "", true},
      {"SYDNEY*.BGL", "SYDNEY.BGL", true}, {"SYDNEY*.BGL", "SYDNEY2.BGL", true},
      {"*A*B*.BGL", "XAYBZ.BGL", true}, {"*A*B*.BGL", "XBYAZ.BGL", false},
      {"?", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(MemoryDiskTest, SearchIsSortedByUpperCaseNameAndStaysInItsFolder) {
  MemoryDisk disk("/w");
  disk.files = {{"b.bgl", ""}, {"A.BGL", ""}, {"c.txt", ""}, {"Scenery/D.BGL", ""}};
  EXPECT_EQ(disk.Search("", "*.BGL"), (std::vector<std::string>{"A.BGL", "b.bgl"}));
  EXPECT_EQ(disk.Search("/w/Scenery/", "*.bgl"), (std::vector<std::string>{"D.BGL"}));
  EXPECT_TRUE(disk.Search("", "Scenery/*.BGL").empty());
  EXPECT_TRUE(disk.Search("", "..\\*.BGL").empty());
  EXPECT_EQ(disk.FindSubdirectories("SCENERY"), (std::vector<std::string>{"Scenery"}));
}

TEST(MemoryDiskTest, TextLinesWithDosAndUnixEnds) {
  MemoryDisk disk;
  disk.files["A.ZNL"] = "one\r\ntwo\n\r\nlast";
  auto f = disk.OpenText("A.ZNL");
  std::vector<std::string> lines;
  std::string line;
  while (f->ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

}  // namespace
}  // namespace zw
