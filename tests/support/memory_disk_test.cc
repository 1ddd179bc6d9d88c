/*
 * Checks the in-memory disk's searches and its text reading, where other tests could be misled by
 * a difference in order, case or line ends.
 */
#include "support/memory_disk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw {
namespace {

TEST(MemoryDiskTest, SearchIsSortedByUpperCaseNameAndStaysInItsFolder) {
  MemoryDisk disk("/w");
  disk.files = {{"b.bgl", ""}, {"A.BGL", ""}, {"c.txt", ""}, {"Scenery/D.BGL", ""}};
  EXPECT_EQ(disk.Search("", "*.BGL"), (std::vector<std::string>{"A.BGL", "b.bgl"}));
  // The full path and the closing slash both drop away, leaving "Scenery" to compare.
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
  // The lone "\r\n" gives an empty line, and "last" counts without a line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
}

}  // namespace
}  // namespace zw
