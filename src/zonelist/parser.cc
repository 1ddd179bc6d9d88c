#include "zonelist/parser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "zonelist/object_kinds.h"

namespace zw {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters a-z only; every other byte stays as it is.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Characters `first` (counted from 1) to `last`, as many as there are.
std::string_view Part(std::string_view word, size_t first, size_t last) {
  if (word.size() < first) return {};
  return word.substr(first - 1, last - first + 1);
}

// A double rounded to single; a magnitude beyond the largest single becomes
// the largest single of that sign.
float ToSingleClamped(double value) {
  const float single = static_cast<float>(value);
  if (std::isinf(single)) {
    return std::copysign(std::numeric_limits<float>::max(), single);
  }
  return single;
}

// The value in degrees of a latitude word of length 3, 5, 6 or 7: degrees,
// then minutes (or tenths of minutes), then seconds, each the leading number
// of its fixed-width field, summed in double.
double LatitudeValue(std::string_view word) {
  const double degrees = LeadingNumber(Part(word, 2, 3));
  switch (word.size()) {
    case 3:
      return degrees;
    case 5:
      return degrees + LeadingNumber(Part(word, 4, 5)) / 60.0;
    case 6:
      return degrees + LeadingNumber(Part(word, 4, 6)) / 600.0;
    default:  // 7
      return degrees + LeadingNumber(Part(word, 4, 5)) / 60.0 +
             LeadingNumber(Part(word, 6, 7)) / 3600.0;
  }
}

// The same for a longitude word of length 4, 6, 7 or 8.
double LongitudeValue(std::string_view word) {
  const double degrees = LeadingNumber(Part(word, 2, 4));
  switch (word.size()) {
    case 4:
      return degrees;
    case 6:
      return degrees + LeadingNumber(Part(word, 5, 6)) / 60.0;
    case 7:
      return degrees + LeadingNumber(Part(word, 5, 7)) / 600.0;
    default:  // 8
      return degrees + LeadingNumber(Part(word, 5, 6)) / 60.0 +
             LeadingNumber(Part(word, 7, 8)) / 3600.0;
  }
}

bool IsLatitudeLength(size_t n) { return n == 3 || n == 5 || n == 6 || n == 7; }
bool IsLongitudeLength(size_t n) {
  return n == 4 || n == 6 || n == 7 || n == 8;
}

// One axis (latitude or longitude) of the entry being parsed.
struct Axis {
  float working = -1;
  bool firstGiven = false;
  bool secondGiven = false;
  bool wrongFormat = false;
};

// Handles a coordinate word that passed its row's test. A word whose length
// fits no form sets nothing and marks the entry as malformed.
void TakeCoordinate(bool fits, double value, bool negative, Axis& axis,
                    float& first, float& second) {
  if (!fits) {
    axis.wrongFormat = true;
    return;
  }
  axis.working = static_cast<float>(value);
  if (negative) axis.working = -axis.working;
  if (axis.working == 0) return;
  if (!axis.firstGiven) {
    first = axis.working;
    axis.firstGiven = true;
  } else {
    second = axis.working;
    axis.secondGiven = true;
  }
}

}  // namespace

double LeadingNumber(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t int_begin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const size_t int_end = i;
  size_t frac_begin = i;
  size_t frac_end = i;
  if (i < n && text[i] == '.') {
    size_t j = i + 1;
    while (j < n && IsDigit(text[j])) ++j;
    // "5." and ".5" are numbers, "." alone is not.
    if (int_end > int_begin || j > i + 1) {
      frac_begin = i + 1;
      frac_end = j;
      i = j;
    }
  }
  if (int_end == int_begin && frac_end == frac_begin) return 0;

  // Exponent: "E" (or "e"), an optional sign and at least one digit; without
  // a digit the letter is not part of the number.
  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    size_t j = i + 1;
    bool exponent_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigit(text[j])) {
      for (; j < n && IsDigit(text[j]); ++j) {
        if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      i = j;
    }
  }

  const std::string_view literal = text.substr(int_begin, i - int_begin);
  double value = 0;
  const auto result =
      std::from_chars(literal.data(), literal.data() + literal.size(), value,
                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow or underflow, told apart by the decimal magnitude m of the
    // digits (value in [10^(m-1), 10^m) before the exponent).
    long magnitude = 0;
    bool nonzero = false;
    for (size_t k = int_begin; k < int_end && !nonzero; ++k) {
      if (text[k] != '0') {
        magnitude = static_cast<long>(int_end - k);
        nonzero = true;
      }
    }
    for (size_t k = frac_begin; k < frac_end && !nonzero; ++k) {
      if (text[k] != '0') {
        magnitude = -static_cast<long>(k - frac_begin);
        nonzero = true;
      }
    }
    value = nonzero && magnitude + exponent > 0
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  }
  return negative ? -value : value;
}

std::vector<std::string> ParseZoneEntry(const std::string& entry, ZoneEntry& zone,
                                        Console& console, Keyboard& keyboard) {
  const std::string echo = UpperCase(entry) + std::string(11, ' ');
  std::string_view text = echo;

  Axis latitude;
  Axis longitude;
  zone.lat1 = zone.lon1 = zone.lat2 = zone.lon2 = -1;

  while (!text.empty()) {
    const std::string_view word = text.substr(0, text.find(' '));
    const double number = LeadingNumber(word);
    const char letter = word.empty() ? '\0' : word[0];
    if (number != 0) {
      zone.range = ToSingleClamped(number);
    } else if (const KindWord* kind = FindKindWord(word)) {
      zone.*kind->flag = 1;
    } else if ((letter == 'N' || letter == 'S') &&
               LeadingNumber(Part(word, 2, 7)) > 0) {
      const bool fits = IsLatitudeLength(word.size());
      TakeCoordinate(fits, fits ? LatitudeValue(word) : 0, letter == 'S',
                     latitude, zone.lat1, zone.lat2);
    } else if ((letter == 'E' || letter == 'W') &&
               LeadingNumber(Part(word, 2, 8)) > 0) {
      const bool fits = IsLongitudeLength(word.size());
      TakeCoordinate(fits, fits ? LongitudeValue(word) : 0, letter == 'W',
                     longitude, zone.lon1, zone.lon2);
    } else {
      zone.filePattern = std::string(word);
    }
    text.remove_prefix(word.size());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }

  if (latitude.secondGiven && longitude.secondGiven) zone.isRectangle = true;
  const bool no_file = zone.filePattern.empty();
  const bool no_range = !zone.isRectangle && zone.range == 0;
  const bool complete = !no_file && latitude.firstGiven &&
                        longitude.firstGiven && !no_range &&
                        !latitude.wrongFormat && !longitude.wrongFormat;
  if (complete) return {};

  std::vector<std::string> reasons;
  if (no_file) reasons.push_back("No file name");
  if (!latitude.firstGiven) reasons.push_back("No Latitude");
  if (!longitude.firstGiven) reasons.push_back("No Longitude");
  if (no_range) reasons.push_back("No Range or wrong area data");
  if (latitude.wrongFormat) reasons.push_back("Wrong Latitude format");
  if (longitude.wrongFormat) reasons.push_back("Wrong Longitude format");

  console.Bell();
  // The note G (G4, 392 Hz): a quarter note at 120 a minute.
  console.Flush();
  keyboard.PlayNote(392, 500);
  console.SetForeground(kYellow);
  console.PrintLine("* Error *");
  console.PrintLine("Some parameter(s) are missing... skipping to next entry");
  for (const std::string& reason : reasons) console.PrintLine(reason);
  console.PrintLine("Line processed was");
  console.SetForeground(kWhite);
  console.PrintForeign(echo, IsValidUtf8(entry));
  console.EndLine();
  zone.filePattern.clear();
  console.Flush();
  keyboard.Pause(2000);
  return reasons;
}

}  // namespace zw
