// The reading of one zone-entry line: its words, what each of them is taken
// as, and the zone entry they make, without a word on any console (the
// run loop prints the error report of a rejected entry).
#ifndef ZONEWIPE_ZONELIST_ENTRY_READER_H_
#define ZONEWIPE_ZONELIST_ENTRY_READER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"

namespace zw {

// The leading number of a text and how many characters it takes (0 when the
// text does not begin with a number).
struct NumberPrefix {
  double value = 0;
  size_t length = 0;
};

// The leading number of `text`, read as a numeric literal: optional sign,
// digits with an optional point and fraction (or a point and at least one
// digit), optional exponent "E" with optional sign and at least one digit.
// Text that does not begin with a number reads as 0, of length 0.
NumberPrefix ReadLeadingNumber(std::string_view text);
double LeadingNumber(std::string_view text);

// The form a coordinate word's length chose, and the leading numbers of its
// fixed-width fields.
enum class CoordinateForm { kDegrees, kMinutes, kTenths, kSeconds };
struct CoordinateParts {
  CoordinateForm form = CoordinateForm::kDegrees;
  double degrees = 0;
  double minutes = 0;  // in the tenths form: tenths of a minute
  double seconds = 0;
  // The value in degrees, before the hemisphere's sign: the fields summed in
  // double, degrees first.
  double Value() const;
};

// The fields of a latitude word (the letter, then `degreeWidth` 2 characters
// of degrees) or a longitude word (3): lengths 1 + w, 3 + w, 4 + w and 5 + w
// choose degrees; minutes; minutes in tenths; minutes and seconds. nullopt
// for any other length.
std::optional<CoordinateParts> ReadCoordinateParts(std::string_view word, int degreeWidth);
inline constexpr int kLatitudeDegreeWidth = 2;
inline constexpr int kLongitudeDegreeWidth = 3;

// What a word is taken as: the first row of the word table that takes it.
enum class WordRole { kRange, kKind, kLatitude, kLongitude, kFile };

// Which field of its axis a coordinate word set: none (its value is 0, or
// its length fits no form), the first, the second, or the second again
// (replacing an earlier second).
enum class CoordinateSlot { kNone, kFirst, kSecond, kSecondAgain };

// The reader's account of one word.
struct EntryWord {
  size_t offset = 0;  // of its first character in the line
  std::string text;   // upper-cased
  WordRole role = WordRole::kFile;
  NumberPrefix number;                   // of the whole word
  const KindWord* kind = nullptr;        // kKind
  std::optional<CoordinateParts> parts;  // a coordinate whose length fits a form
  float coordinate = 0;                  // the signed value it gave (parts)
  CoordinateSlot slot = CoordinateSlot::kNone;
};

// Fills `zone` (cleared by the caller) from one zone-entry line as the parser
// does, and returns the reasons of a rejection ("No file name", ...), empty
// for a complete entry; a rejected entry's filePattern is empty. `words`,
// when given, receives the account of every word in the line's order.
std::vector<std::string> ReadZoneEntry(std::string_view entry, ZoneEntry& zone,
                                       std::vector<EntryWord>* words = nullptr);

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_ENTRY_READER_H_
