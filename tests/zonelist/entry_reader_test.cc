/*
 * Tests the entry reader from the bottom up and as a whole: the number at the start of a word, the
 * split of a coordinate word into its fields, and the per-word account that reading a full entry
 * leaves beside the zone. The zone holds only the final values, so the account is what shows which
 * word set or replaced them.
 */
#include "zonelist/entry_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw {
namespace {

TEST(ReadLeadingNumberTest, SaysHowManyCharactersTheNumberTakes) {
  const struct {
    const char* text;
    double value;
    // Tells a written zero from no number: "0" gives value 0 with length 1, "ABC" value 0 with
    // length 0. An exponent without digits is not counted, so "5E+" has length 1.
    size_t length;
  } cases[] = {
      {"8nm", 8, 1},   {"-.5e3x", -500, 5}, {"5E", 5, 1},     {"5E+", 5, 1}, {"1.2.3", 1.2, 3},
      {"25,", 25, 2},  {".", 0, 0},         {"+", 0, 0},      {"ABC", 0, 0}, {"0", 0, 1},
      {"0.0", 0, 3},   {"-0", 0, 2},        {"1E-400", 0, 6}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberPrefix n = ReadLeadingNumber(c.text);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.length, c.length);
  }
}

// The account of every word: where it stands, what it was taken as, and
// what it set.
TEST(ReadZoneEntryTest, AccountsForEveryWord) {
  ZoneEntry zone;
  std::vector<EntryWord> words;
  EXPECT_TRUE(ReadZoneEntry("lszh  N4727, E00833 8nm vor N48 N49 W-5 S01", zone, &words).empty());
  // Must stop the test on a mismatch, since the loop below indexes the nine expected rows by the
  // size of words.
  ASSERT_EQ(words.size(), 9u);
  const struct {
    size_t offset;
    const char* text;
    WordRole role;
    CoordinateSlot slot;
  } expected[] = {
      {0, "LSZH", WordRole::kFile, CoordinateSlot::kNone},
      {6, "N4727,", WordRole::kLatitude, CoordinateSlot::kFirst},
      {13, "E00833", WordRole::kLongitude, CoordinateSlot::kFirst},
      {20, "8NM", WordRole::kRange, CoordinateSlot::kNone},
      {24, "VOR", WordRole::kKind, CoordinateSlot::kNone},
      {28, "N48", WordRole::kLatitude, CoordinateSlot::kSecond},
      {32, "N49", WordRole::kLatitude, CoordinateSlot::kSecondAgain},
      {36, "W-5", WordRole::kFile, CoordinateSlot::kNone},
      {40, "S01", WordRole::kLatitude, CoordinateSlot::kSecondAgain},
  };
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(words[i].offset, expected[i].offset);
    EXPECT_EQ(words[i].text, expected[i].text);
    EXPECT_EQ(words[i].role, expected[i].role);
    EXPECT_EQ(words[i].slot, expected[i].slot);
  }
  // The last file word, the second latitude replaced twice, no rectangle.
  EXPECT_EQ(zone.filePattern, "W-5");
  // S01 is one degree south, the same -1 that an absent second latitude leaves, so only the slot
  // of words[8] shows it was given.
  EXPECT_EQ(zone.lat2, -1);
  EXPECT_FALSE(zone.isRectangle);

  // What the words held.
  EXPECT_EQ(words[3].number.value, 8);
  EXPECT_EQ(words[3].number.length, 1u);
  EXPECT_EQ(words[4].kind->word, "VOR");
  ASSERT_TRUE(words[1].parts);
  EXPECT_EQ(words[1].parts->form, CoordinateForm::kTenths);
  EXPECT_EQ(words[1].parts->degrees, 47);
  EXPECT_EQ(words[1].parts->minutes, 27);
  // The comma stays in the word and counts towards its length: "N4727," has six characters like
  // "N47305", so its 27 is read as tenths of a minute, 27 / 600 of a degree.
  EXPECT_EQ(words[1].coordinate, static_cast<float>(47 + 27 / 600.0));
  EXPECT_EQ(words[8].coordinate, -1);
}

TEST(ReadZoneEntryTest, RejectsAsTheParserDoes) {
  ZoneEntry zone;
  std::vector<EntryWord> words;
  EXPECT_EQ(ReadZoneEntry("FOO N45 N46 E010 VOR", zone, &words),
            std::vector<std::string>{"No Range or wrong area data"});
  // A rejected entry leaves the file pattern empty although FOO was read, yet all five words stay
  // in the account.
  EXPECT_EQ(zone.filePattern, "");
  EXPECT_EQ(words.size(), 5u);
}

TEST(ReadCoordinatePartsTest, TheLengthChoosesTheForm) {
  const struct {
    const char* word;
    // Count of degree digits after the letter; what remains picks the form: none, two, three or
    // four characters. "N45.5" leaves ".5", two characters, hence 0.5 minutes.
    int width;
    CoordinateForm form;
    double degrees, minutes, seconds;
  } cases[] = {
      {"N47", 2, CoordinateForm::kDegrees, 47, 0, 0},
      {"N4730", 2, CoordinateForm::kMinutes, 47, 30, 0},
      {"N47305", 2, CoordinateForm::kTenths, 47, 305, 0},
      {"N473059", 2, CoordinateForm::kSeconds, 47, 30, 59},
      {"E008", 3, CoordinateForm::kDegrees, 8, 0, 0},
      {"E00830", 3, CoordinateForm::kMinutes, 8, 30, 0},
      {"E008305", 3, CoordinateForm::kTenths, 8, 305, 0},
      {"E0083059", 3, CoordinateForm::kSeconds, 8, 30, 59},
      {"N45.5", 2, CoordinateForm::kMinutes, 45, 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::optional<CoordinateParts> parts = ReadCoordinateParts(c.word, c.width);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->form, c.form);
    EXPECT_EQ(parts->degrees, c.degrees);
    EXPECT_EQ(parts->minutes, c.minutes);
    EXPECT_EQ(parts->seconds, c.seconds);
  }
  // One or five characters after the degrees, or too few degree digits, fit no form.
  EXPECT_FALSE(ReadCoordinateParts("N4", 2));
  EXPECT_FALSE(ReadCoordinateParts("E0083", 3));
  EXPECT_FALSE(ReadCoordinateParts("N4730591", 2));
}

}  // namespace
}  // namespace zw
