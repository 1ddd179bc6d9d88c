/*
 * Checks, through one table of raw lines, how ReadZoneListLine passes over leading spaces, picks a
 * kind from the first character left and returns the rest as text.
 */
#include "zonelist/zone_list_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

// Only spaces are passed over; the first character after them decides.
TEST(ZoneListLineTest, TheFirstCharacterAfterTheSpacesDecides) {
  const struct {
    // A std::string, so that a row can hold a NUL; the last row gives the lengths 3 and 2 because
    // a plain literal would end at it.
    std::string raw;
    ZoneListLine::Kind kind;
    // Trailing spaces stay in the expected text: only the leading ones are dropped.
    std::string text;
  } cases[] = {
      {"", ZoneListLine::kBlank, ""},
      {"    ", ZoneListLine::kBlank, ""},
      {"!Heading", ZoneListLine::kHeading, "!Heading"},
      {"   ! Heading ", ZoneListLine::kHeading, "! Heading "},
      {"#comment", ZoneListLine::kComment, "#comment"},
      {"  # NDB N4700 E00800 5", ZoneListLine::kComment, "# NDB N4700 E00800 5"},
      {"  NDB N4700 E00800 5 * ", ZoneListLine::kEntry, "NDB N4700 E00800 5 * "},
      {"\tNDB", ZoneListLine::kEntry, "\tNDB"},        // a tab is not a space
      {" x!#", ZoneListLine::kEntry, "x!#"},
      {std::string(" \0!", 3), ZoneListLine::kEntry, std::string("\0!", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    const ZoneListLine line = ReadZoneListLine(c.raw);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(std::string(line.text), c.text);
  }
}

}  // namespace
}  // namespace zw
