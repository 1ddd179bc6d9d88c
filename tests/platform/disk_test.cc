/*
 * Checks WildcardMatch against a table of patterns and names, in both letter cases.
 */
#include "platform/disk.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(WildcardTest, Matches) {
  struct Case {
    // A star may stand for nothing, a question mark for exactly one character: K?EA.BGL refuses
    // KEA.BGL. The whole name must be covered, so *.znl refuses AREA.ZNLX.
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

}  // namespace
}  // namespace zw
