#include "zonelist/entry_reader.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/ascii.h"

namespace zw {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal literal (digits, a point, an exponent) to the nearest double;
// false when its magnitude lies beyond a double's (overflow or underflow).
// The WebAssembly build's C++ library (libc++ 14) has no from_chars for
// doubles: there strtod, correctly rounded in its C library too, reads it
// (the program never sets a locale, so its decimal point is ".").
bool DecimalToDouble(std::string_view literal, double& value) {
#if defined(__wasi__)
  const std::string text(literal);
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#else
  const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value,
                                      std::chars_format::general);
  return result.ec != std::errc::result_out_of_range;
#endif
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

// One axis (latitude or longitude) of the entry being read.
struct Axis {
  float working = -1;
  bool firstGiven = false;
  bool secondGiven = false;
  bool wrongFormat = false;
};

// Handles a coordinate word that passed its row's test. A word whose length
// fits no form sets nothing and marks the entry as malformed.
CoordinateSlot TakeCoordinate(const std::optional<CoordinateParts>& parts, bool negative,
                              Axis& axis, float& first, float& second) {
  if (!parts) {
    axis.wrongFormat = true;
    return CoordinateSlot::kNone;
  }
  axis.working = static_cast<float>(parts->Value());
  if (negative) axis.working = -axis.working;
  if (axis.working == 0) return CoordinateSlot::kNone;
  if (!axis.firstGiven) {
    first = axis.working;
    axis.firstGiven = true;
    return CoordinateSlot::kFirst;
  }
  second = axis.working;
  const bool again = axis.secondGiven;
  axis.secondGiven = true;
  return again ? CoordinateSlot::kSecondAgain : CoordinateSlot::kSecond;
}

}  // namespace

NumberPrefix ReadLeadingNumber(std::string_view text) {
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
  if (int_end == int_begin && frac_end == frac_begin) return {};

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
  if (!DecimalToDouble(literal, value)) {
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
  return {negative ? -value : value, i};
}

double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value; }

double CoordinateParts::Value() const {
  switch (form) {
    case CoordinateForm::kDegrees:
      return degrees;
    case CoordinateForm::kMinutes:
      return degrees + minutes / 60.0;
    case CoordinateForm::kTenths:
      return degrees + minutes / 600.0;
    case CoordinateForm::kSeconds:
      return degrees + minutes / 60.0 + seconds / 3600.0;
  }
  return degrees;
}

std::optional<CoordinateParts> ReadCoordinateParts(std::string_view word, int degreeWidth) {
  const size_t w = static_cast<size_t>(degreeWidth);
  CoordinateParts parts;
  if (word.size() == 1 + w) {
    parts.form = CoordinateForm::kDegrees;
  } else if (word.size() == 3 + w) {
    parts.form = CoordinateForm::kMinutes;
  } else if (word.size() == 4 + w) {
    parts.form = CoordinateForm::kTenths;
  } else if (word.size() == 5 + w) {
    parts.form = CoordinateForm::kSeconds;
  } else {
    return std::nullopt;
  }
  // The letter, the degrees, then minutes (or tenths), then seconds.
  const size_t p = 2 + w;
  parts.degrees = LeadingNumber(Part(word, 2, 1 + w));
  if (parts.form == CoordinateForm::kTenths) {
    parts.minutes = LeadingNumber(Part(word, p, p + 2));
  } else if (parts.form != CoordinateForm::kDegrees) {
    parts.minutes = LeadingNumber(Part(word, p, p + 1));
  }
  if (parts.form == CoordinateForm::kSeconds) parts.seconds = LeadingNumber(Part(word, p + 2, p + 3));
  return parts;
}

std::vector<std::string> ReadZoneEntry(std::string_view entry, ZoneEntry& zone,
                                       std::vector<EntryWord>* words) {
  const std::string upper = ToUpperAscii(entry);
  std::string_view text = upper;

  Axis latitude;
  Axis longitude;
  zone.lat1 = zone.lon1 = zone.lat2 = zone.lon2 = -1;

  while (!text.empty()) {
    const std::string_view word = text.substr(0, text.find(' '));
    EntryWord account;
    account.number = ReadLeadingNumber(word);
    const char letter = word.empty() ? '\0' : word[0];
    // A coordinate word's row tests the number after its letter, up to the
    // last character of its longest form.
    const auto coordinate_test = [&](int w) {
      return LeadingNumber(Part(word, 2, 5 + static_cast<size_t>(w))) > 0;
    };
    if (account.number.value != 0) {
      account.role = WordRole::kRange;
      zone.range = ToSingleClamped(account.number.value);
    } else if (const KindWord* kind = FindKindWord(word)) {
      account.role = WordRole::kKind;
      account.kind = kind;
      zone.*kind->flag = 1;
    } else if ((letter == 'N' || letter == 'S') && coordinate_test(kLatitudeDegreeWidth)) {
      account.role = WordRole::kLatitude;
      account.parts = ReadCoordinateParts(word, kLatitudeDegreeWidth);
      account.slot = TakeCoordinate(account.parts, letter == 'S', latitude, zone.lat1, zone.lat2);
      account.coordinate = latitude.working;
    } else if ((letter == 'E' || letter == 'W') && coordinate_test(kLongitudeDegreeWidth)) {
      account.role = WordRole::kLongitude;
      account.parts = ReadCoordinateParts(word, kLongitudeDegreeWidth);
      account.slot = TakeCoordinate(account.parts, letter == 'W', longitude, zone.lon1, zone.lon2);
      account.coordinate = longitude.working;
    } else {
      account.role = WordRole::kFile;
      zone.filePattern = std::string(word);
    }
    if (words) {
      account.offset = static_cast<size_t>(word.data() - upper.data());
      account.text = std::string(word);
      words->push_back(std::move(account));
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
  zone.filePattern.clear();
  return reasons;
}

}  // namespace zw
