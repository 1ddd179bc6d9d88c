/*
 * Checks that JournalNameProblem returns an empty string for names in mixed case, with non-ASCII
 * bytes or nothing before the extension.
 */
#include "journal/journal_name.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(JournalNameTest, NamesTheRunOpens) {
  for (const char* name : {"LSZH.BGL", "a.bgl", "Scenery/SWISS.BGL", "SCENERY/x y.Bgl", ".BGL",
                           "Z\xc3\xbc.BGL", "\x81\x9a.BGL"})
    EXPECT_EQ(JournalNameProblem(name), "") << name;
}

}  // namespace
}  // namespace zw
