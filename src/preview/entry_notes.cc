/*
 * Turns one zone entry line into advisory notes, each a code with a sentence. EntryNotes has
 * ReadZoneEntry split the line into a zone and its words, puts the corners in order, then walks
 * the words in line order and hands coordinates, file words and ranges to their own functions.
 * Checks on the entry as a whole follow, ending with NoteZone, which asks what the zone's area
 * holds. The Notes object collects the results and quotes words out of the original line by
 * offset, so the line has to outlive it. The cell centres of the column at 180 degrees are
 * computed once and shared by later calls.
 */
#include "preview/entry_notes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "bgl/bgl_header.h"
#include "bgl/tex_cell.h"
#include "driver/position_text.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/disk.h"
#include "platform/number_format.h"
#include "zonelist/entry_reader.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

namespace {

// Notes::Add does not check its code against this list, so a new code has to be entered here by
// hand and the count raised with it. A count above the number of codes would leave empty ones at
// the end.
constexpr std::array<std::string_view, 23> kCodes = {
    "coordinate-not-digits", "coordinate-60-or-more", "coordinate-off-globe",
    "coordinate-replaced",   "coordinate-unpaired",   "coordinate-like-file-word",
    "kind-like-file-word",   "file-word-replaced",    "file-word-bgl",
    "range-with-text",       "range-replaced",        "range-zero",
    "range-negative",        "range-huge",            "range-in-rectangle",
    "no-kind",               "air-only",              "no-scenery-file",
    "zone-holds-origin",     "zone-reaches-cell-column", "rectangle-flat",
    "centre-at-pole",        "circle-crosses-180",
};

// A range of this many nautical miles reaches 60 degrees of arc from the
// centre: the circle covers more than half a hemisphere.
constexpr double kHugeRange = 3600;

// Compared directly instead of with the library's isdigit, so a byte above 127 is no digit whether
// char is signed or not.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Capitals only: MeantKinds treats a lower-case letter as a separator.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

std::string Quoted(const std::string& shown) { return "\"" + shown + "\""; }

// A single as the report prints it, without the sign position's space.
std::string Number(float value) {
  const std::string text = FormatNumber(value);
  // For an empty text, text[0] is the terminating null, so no length test is needed.
  return text[0] == ' ' ? text.substr(1) : text;
}

// Zeros fill up to the width but nothing is cut: 5 at width 3 gives "005", 1234 gives "1234". A
// negative value would get its zeros before the minus sign.
std::string Padded(long value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

bool IsLatitude(const EntryWord& word) { return word.role == WordRole::kLatitude; }
int DegreeWidth(const EntryWord& word) {
  return IsLatitude(word) ? kLatitudeDegreeWidth : kLongitudeDegreeWidth;
}
const char* AxisName(const EntryWord& word) { return IsLatitude(word) ? "latitude" : "longitude"; }

// A coordinate's value as the report shows it: "47°02'41\"N".
std::string ShownCoordinate(const EntryWord& word) {
  return IsLatitude(word) ? LatitudeText(word.coordinate) : LongitudeText(word.coordinate);
}

// The same with all the whole degrees, for values beyond the globe.
std::string FullCoordinate(const EntryWord& word) {
  const float v = word.coordinate;
  const AngleParts parts = SplitAngle(v);
  char degrees[64];
  // Even the largest single has only 39 digits before the point, so 64 characters hold it.
  std::snprintf(degrees, sizeof degrees, "%.0f", std::floor(std::fabs(static_cast<double>(v))));
  // Zero would count as south or west here, but the caller passes only values beyond 90 or 180
  // degrees.
  const char* hemisphere = IsLatitude(word) ? (v > 0 ? "N" : "S") : (v > 0 ? "E" : "W");
  return std::string(degrees) + "\u00B0" + Padded(parts.minutes, 2) + "'" +
         Padded(parts.seconds, 2) + "\"" + hemisphere;
}

// "Nddmmt (degrees, minutes and tenths of a minute)", with the word's letter.
std::string FormName(const EntryWord& word) {
  // The word must be a coordinate: its text has a letter first, and its parts are read without a
  // test.
  const std::string letter(1, word.text[0]);
  const std::string d(static_cast<size_t>(DegreeWidth(word)), 'd');
  switch (word.parts->form) {
    case CoordinateForm::kDegrees:
      return letter + d + " (degrees)";
    case CoordinateForm::kMinutes:
      return letter + d + "mm (degrees and minutes)";
    case CoordinateForm::kTenths:
      return letter + d + "mmt (degrees, minutes and tenths of a minute)";
    case CoordinateForm::kSeconds:
      return letter + d + "mmss (degrees, minutes and seconds)";
  }
  return letter;
}

// The words of a number of degrees written with a decimal point after the
// letter ("N47.45"): as decimal degrees, and as degrees and minutes; empty
// when the word is not of that shape.
std::string DecimalHint(const EntryWord& word, std::string_view digits) {
  // For "N47.45" the digits are "47.45": 0.45 degrees is 27 minutes, so the hint offers N4727 for
  // decimal degrees, and N4745 in case 45 was meant as minutes.
  const size_t point = digits.find('.');
  if (point == std::string_view::npos || point == 0) return "";
  const std::string_view whole = digits.substr(0, point), fraction = digits.substr(point + 1);
  const int width = DegreeWidth(word);
  // The digit test on the fraction also turns away a second point, as in "47.4.5". The limit on
  // the whole part's length keeps it within what std::stol can read.
  if (fraction.empty() || whole.size() > static_cast<size_t>(width) ||
      !std::all_of(whole.begin(), whole.end(), IsDigit) ||
      !std::all_of(fraction.begin(), fraction.end(), IsDigit))
    return "";
  const char letter = word.text[0];
  long degrees = std::stol(std::string(whole));
  const double value = std::stod(std::string(digits));
  const double minutes = (value - static_cast<double>(degrees)) * 60;
  std::string asDegrees(1, letter);
  // The tolerance absorbs binary rounding, since 0.45 * 60 need not come out as exactly 27.
  if (std::fabs(minutes - std::round(minutes)) < 1e-6) {
    long m = std::lround(minutes);
    // Minutes just short of 60 round up to it and must carry: 47.99999999 gives 59.9999994
    // minutes, written as N4800.
    if (m == 60) m = 0, ++degrees;
    asDegrees += Padded(degrees, width) + Padded(m, 2);
  } else if (std::fabs(minutes * 10 - std::round(minutes * 10)) < 1e-6) {
    // Three digits hold minutes and tenths: 47.455 gives 27.3 minutes, so N47273. No carry is
    // needed, because a value that close to 60 minutes has already taken the branch above.
    asDegrees += Padded(degrees, width) + Padded(std::lround(minutes * 10), 3);
  } else {
    // What fits neither form is rounded to whole seconds: 47.4567 gives 27.402 minutes, so 27
    // minutes and 24 seconds, N472724.
    long m = static_cast<long>(std::floor(minutes));
    long s = std::lround((minutes - static_cast<double>(m)) * 60);
    // The seconds carry first, since they may push the minutes to 60: 47.9999 gives 59 minutes and
    // 60 seconds, then 60 minutes, then 48 degrees, N480000.
    if (s == 60) s = 0, ++m;
    if (m == 60) m = 0, ++degrees;
    asDegrees += Padded(degrees, width) + Padded(m, 2) + Padded(s, 2);
  }
  std::string hint = " There is no decimal form: for " + std::string(digits) +
                     " degrees write " + asDegrees;
  // Only a fraction of two digits below 60 can be read as minutes, so "47.4" and "47.75" get the
  // first suggestion alone.
  if (fraction.size() == 2 && std::stol(std::string(fraction)) < 60)
    hint += ", for " + std::string(whole) + " degrees " + std::string(fraction) +
            " minutes " + std::string(1, letter) + Padded(std::stol(std::string(whole)), width) +
            std::string(fraction);
  return hint + ".";
}

// The kind words that a file word was probably meant to be, joined by a
// space; empty when it looks like none. A kind word wrapped in or joined by
// other characters ("VOR," "VOR,NDB"), its letters in another order ("NBD"),
// with one letter more ("VORS"), or spelled out ("TEXTURE", "MARKER"). A
// word with a wildcard is a pattern, meant as one.
std::string MeantKinds(std::string_view word) {
  const auto isKind = [](std::string_view w) { return FindKindWord(w) != nullptr; };
  if (word.find_first_of("*?") != std::string_view::npos) return "";
  if (!std::all_of(word.begin(), word.end(), IsLetterOrDigit)) {
    std::vector<std::string_view> pieces;
    // Cuts the word into runs of letters and digits: "VOR,NDB" gives two pieces. Several
    // separators in a row give no empty pieces, because only a run that has advanced is kept.
    for (size_t i = 0; i < word.size();) {
      size_t j = i;
      while (j < word.size() && IsLetterOrDigit(word[j])) ++j;
      if (j > i) pieces.push_back(word.substr(i, j - i));
      i = j + 1;
    }
    // One piece that is no kind word spoils the guess for the whole word. A word of separators
    // alone has no pieces, and all_of would accept that empty list, hence the first test.
    if (pieces.empty() || !std::all_of(pieces.begin(), pieces.end(), isKind)) return "";
    std::string meant;
    for (std::string_view piece : pieces) meant += (meant.empty() ? "" : " ") + std::string(piece);
    return meant;
  }
  // This needs its own line because the spelling tests below compare with the table's words, and
  // "MARKER" does not resemble "IMO".
  if (word == "MARKER" || word == "MARKERS") return "IMO";
  // The first row of the table that matches wins, so the order of the rows decides between two
  // similar kind words.
  for (const KindWord& kind : KindWords()) {
    const std::string_view k = kind.word;
    // The sizes are compared first because this form of is_permutation takes the second range to
    // be as long as the first.
    if (word.size() == k.size() && word != k && std::is_permutation(word.begin(), word.end(), k.begin()))
      return std::string(k);
    if (word.size() == k.size() + 1) {
      // Each character is left out in turn, so the extra one may stand anywhere and may be a
      // digit: "VORS", "VVOR" and "VOR1" all give "VOR".
      for (size_t i = 0; i < word.size(); ++i) {
        std::string shorter(word);
        shorter.erase(i, 1);
        if (shorter == k) return std::string(k);
      }
    }
    // Handles words at least two characters longer than the kind word. The rest must be letters,
    // so "TEXTURE" gives "TEX" while "VOR12" does not match here.
    if (word.size() > k.size() + 1 && word.substr(0, k.size()) == k &&
        std::all_of(word.begin() + static_cast<long>(k.size()), word.end(), IsLetter))
      return std::string(k);
  }
  return "";
}

// Whether the entry's search, pattern + ".BGL" in the scenery folder, finds
// a file among `names`. A pattern holding a folder separator finds nothing.
bool SearchFinds(const std::string& pattern, const std::vector<std::string>& names) {
  if (pattern.find_first_of("/\\") != std::string::npos) return false;
  const std::string wanted = pattern + ".BGL";
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return WildcardMatch(wanted, name); });
}

// With `texture` true only the texture kind counts, with false only the others: the two groups are
// moved to different places when disabled, and NoteZone asks about each apart. Rows without a kind
// are passed over.
bool NamesAnyKind(const ZoneEntry& zone, bool texture) {
  for (const KindWord& row : KindWords())
    if (row.kind && (*row.kind == ObjectKind::kTexture) == texture && FlagSet(zone.*row.flag))
      return true;
  return false;
}

// The centres of the cells of the column at 180 degrees (column 128 s at
// the level of scale s) of every row that has a place (band indices up to
// 256), by level: the same for every entry, found once. Each level's
// centres are in ascending latitude, so that a circle looks at its
// latitude's stretch alone; its row 0's centre is the probe.
struct MovedColumn {
  std::optional<TexCellPosition> probe;
  std::vector<TexCellPosition> centres;
};

// The table is built on the first call, and C++ guards that step against calls from several
// threads. The returned reference stays good until the program ends. Level n sits at index n - 1.
const std::array<MovedColumn, kTexLevels>& MovedColumns() {
  static const std::array<MovedColumn, kTexLevels> columns = [] {
    const LatitudeBands bands = BuildLatitudeBandTable();
    std::array<MovedColumn, kTexLevels> all;
    for (int level = 1; level <= kTexLevels; ++level) {
      const int s = levelScale(level);
      const int16_t column = static_cast<int16_t>(128 * s);
      // Covers each band index up to 256 with its s rows: scale 1 gives rows -256 to 256, scale 2
      // gives -513 to 513. The row is narrowed to 16 bits below, which holds it up to a scale of
      // 127.
      const int last = 257 * s - 1;
      MovedColumn& c = all[static_cast<size_t>(level - 1)];
      c.probe = TexCellCentre(bands, column, 0, s);
      for (int row = -last; row <= last; ++row)
        if (const std::optional<TexCellPosition> centre =
                TexCellCentre(bands, column, static_cast<int16_t>(row), s))
          c.centres.push_back(*centre);
      // ReachesMovedCells searches these centres by halving, which gives right answers only while
      // the latitudes ascend.
      const auto south = [](const TexCellPosition& a, const TexCellPosition& b) {
        return a.latitude < b.latitude;
      };
      // The rows run from south to north; sorted anyway should they not.
      if (!std::is_sorted(c.centres.begin(), c.centres.end(), south))
        std::stable_sort(c.centres.begin(), c.centres.end(), south);
    }
    return all;
  }();
  return columns;
}

// Whether the zone holds the centre of a grid cell that a disable moved to
// the column at 180 degrees, at any row of any level.
bool ReachesMovedCells(const ZoneEntry& zone) {
  for (const MovedColumn& c : MovedColumns()) {
    // The cells of a level's column share one longitude, so a rectangle that misses the probe's
    // longitude misses the whole level. Without a probe the rows are tested one by one.
    if (zone.isRectangle && c.probe &&
        !(zone.lon1 <= c.probe->longitude && c.probe->longitude <= zone.lon2))
      continue;
    auto first = c.centres.begin();
    auto end = c.centres.end();
    // A circle's distance is never less than the difference of latitude
    // (with a margin for the singles it is computed in): the centres that
    // can pass that test lie in one stretch of latitudes, found by a search
    // a little wider than the test, which still applies.
    const double reach = (zone.range * 1.001 + 0.01) / 60;
    // An infinite or NaN range or latitude gives no usable bounds for the search, so the full list
    // is walked then.
    if (!zone.isRectangle && std::isfinite(reach) && std::isfinite(zone.lat1)) {
      // For a range of 60 the reach is 60.07 / 60, about 1.0012 degrees, and the search looks
      // about 1.0112 degrees to each side.
      const double wider = reach * 1.01 + 1e-6;
      first = std::partition_point(first, end, [&](const TexCellPosition& p) {
        return p.latitude < zone.lat1 - wider;
      });
      // Searching on from `first` keeps the stretch in order: with a negative range no centre
      // passes, and `end` falls on `first`, an empty stretch.
      end = std::partition_point(first, end, [&](const TexCellPosition& p) {
        return p.latitude <= zone.lat1 + wider;
      });
    }
    for (auto p = first; p != end; ++p) {
      // Written as a negated comparison so that a NaN range or latitude skips the centre instead
      // of passing it on.
      if (!zone.isRectangle &&
          !(60 * std::fabs(p->latitude - zone.lat1) <= zone.range * 1.001 + 0.01))
        continue;
      if (ZoneContains(zone, p->latitude, p->longitude)) return true;
    }
  }
  return false;
}

// Whether a circle that stays clear of the poles reaches the 180-degree
// meridian on its side, along its centre's parallel: distances are not
// measured across that meridian.
bool ReachesTheAntimeridian(const ZoneEntry& zone) {
  // One nautical mile is taken as one minute of arc, so a range of 600 counts as 10 degrees of
  // latitude. The negated comparisons also turn away NaN values.
  if (!(std::fabs(zone.lat1) + zone.range / 60.0 < 90) || !(std::fabs(zone.lon1) <= 180)) return false;
  // A centre at longitude 0 gets -180, which is equally far from it as 180.
  const float meridian = zone.lon1 > 0 ? 180.0f : -180.0f;
  return ZoneDistance(zone.lat1, meridian, zone.lat1, zone.lon1) < zone.range;
}

class Notes {
 public:
  // Keeps only a view of the line and a reference to `show`, so both must live as long as this
  // object.
  Notes(std::string_view entry, const ShowText& show) : entry_(entry), show_(show) {}

  void Add(std::string_view code, std::string text) {
    notes_.push_back(Note{std::string(code), std::move(text)});
  }
  // A word as written in the line, in quotes.
  std::string Word(const EntryWord& word) const {
    // Cut from the line itself, not from word.text, so the quote shows what was typed. This relies
    // on word.text being as long as the piece of the line it came from.
    return Quoted(show_(entry_.substr(word.offset, word.text.size())));
  }
  // A text made of the line's bytes, in quotes.
  std::string Text(std::string_view text) const { return Quoted(show_(text)); }
  // Moves the notes out, so it is the last call on the object.
  std::vector<Note> Take() { return std::move(notes_); }

 private:
  std::string_view entry_;
  const ShowText& show_;
  std::vector<Note> notes_;
};

// The tests are independent, so one word can earn several notes. `replaced` is the second
// coordinate of the same axis held so far, or null.
void NoteCoordinate(Notes& notes, const EntryWord& word, const EntryWord* replaced) {
  const CoordinateParts& parts = *word.parts;
  const std::string_view after = std::string_view(word.text).substr(1);
  if (!std::all_of(after.begin(), after.end(), IsDigit)) {
    std::string text = notes.Word(word) + " holds a character that is not a digit after its letter: its " +
                       std::to_string(word.text.size()) + " characters make it the form " +
                       FormName(word) + ", read as " + ShownCoordinate(word) + ".";
    // A digit word with something after it ("N4727,"), or degrees with a
    // decimal point ("N47.45").
    size_t end = word.text.size();
    while (end > 1 && !IsDigit(word.text[end - 1])) --end;
    const std::string_view kept = std::string_view(word.text).substr(0, end);
    const std::string hint = DecimalHint(word, kept.substr(1));
    if (!hint.empty()) {
      text += hint;
    } else if (end > 1 && end < word.text.size() &&
               std::all_of(kept.begin() + 1, kept.end(), IsDigit)) {
      // The digits are read afresh because the form goes by the number of characters: "N4727," has
      // six with its comma, and without it only five, which is another form.
      if (const std::optional<CoordinateParts> meant = ReadCoordinateParts(kept, DegreeWidth(word))) {
        EntryWord digits = word;
        const float value = static_cast<float>(meant->Value());
        // The parts carry no sign, so south and west are made negative here.
        digits.coordinate = word.text[0] == 'S' || word.text[0] == 'W' ? -value : value;
        text += " Without the " + notes.Text(std::string_view(word.text).substr(end)) + " after it, " +
                std::string(kept) + " is " + ShownCoordinate(digits) + ".";
      }
    }
    notes.Add("coordinate-not-digits", std::move(text));
  }

  const bool tenths = parts.form == CoordinateForm::kTenths;
  // In the tenths form the last three digits are one number: N47605 holds 605, which is 60.5
  // minutes and so over the limit.
  const double minutes = tenths ? parts.minutes / 10 : parts.minutes;
  // The seconds are tested apart from the minutes, so a word with both too large is reported once
  // with both amounts.
  const bool minutesOver = parts.form != CoordinateForm::kDegrees && minutes >= 60;
  const bool secondsOver = parts.form == CoordinateForm::kSeconds && parts.seconds >= 60;
  if (minutesOver || secondsOver) {
    char amount[96];
    if (minutesOver && secondsOver) {
      std::snprintf(amount, sizeof amount, "%g minutes and %g seconds", minutes, parts.seconds);
    } else if (minutesOver) {
      std::snprintf(amount, sizeof amount, "%g minutes", minutes);
    } else {
      std::snprintf(amount, sizeof amount, "%g seconds", parts.seconds);
    }
    notes.Add("coordinate-60-or-more", notes.Word(word) + " has " + amount +
                                           ", 60 or more, which count as they are: read as " +
                                           ShownCoordinate(word) + ".");
  }

  // The limit itself is allowed: exactly 90 or 180 degrees gets no note.
  const double limit = IsLatitude(word) ? 90 : 180;
  if (std::fabs(static_cast<double>(word.coordinate)) > limit)
    notes.Add("coordinate-off-globe",
              notes.Word(word) + " is read as " + FullCoordinate(word) + ", beyond " +
                  (IsLatitude(word) ? "the pole at 90\u00B0" : "180\u00B0") +
                  ": no object lies there, so the zone lies partly or wholly off the globe.");

  // The first coordinate of an axis is never the one replaced: of N47 N48 N49, the last takes the
  // place of N48.
  if (word.slot == CoordinateSlot::kSecondAgain && replaced)
    notes.Add("coordinate-replaced", notes.Word(word) + " comes after a second " + AxisName(word) +
                                         " and replaces it (" + notes.Word(*replaced) +
                                         "): an entry takes two " + AxisName(word) + "s at most.");
}

// The note on a replaced word comes first, so a word can get it together with one of the others.
// After that the word gets at most one explanation, from the number test down to the guess at a
// kind word.
void NoteFileWord(Notes& notes, const EntryWord& word, const EntryWord* replaced, bool isPattern,
                  const std::vector<std::string>* sceneryNames) {
  const std::string& w = word.text;
  if (replaced)
    notes.Add("file-word-replaced", notes.Word(word) + " is another file word: it replaces " +
                                        notes.Word(*replaced) + " (only the last file word counts).");
  // A word that starts with a number yet has the file role was read as 0, as the note says.
  // Returning here keeps it from the tests on letters.
  if (word.number.length > 0) {
    notes.Add("range-zero", notes.Word(word) +
                                " reads as the number 0, which is no range: it is taken as a file word.");
    return;
  }
  const char letter = w[0];
  if (letter == 'N' || letter == 'S' || letter == 'E' || letter == 'W') {
    const bool latitude = letter == 'N' || letter == 'S';
    const std::string axis = latitude ? "latitude" : "longitude";
    if (w.size() == 1) {
      notes.Add("coordinate-like-file-word",
                notes.Word(word) + " alone is taken as a file word, not as a " + axis +
                    ": a coordinate is one word, its letter and digits without a space (" +
                    (latitude ? "N4727" : "E00833") + ").");
      return;
    }
    // Only a letter followed by the start of a number looks like a failed coordinate, such as
    // N0000. Other words that begin with N, S, E or W go on to the kind test.
    if (IsDigit(w[1]) || w[1] == '+' || w[1] == '-' || w[1] == '.') {
      notes.Add("coordinate-like-file-word",
                notes.Word(word) + " is taken as a file word, not as a " + axis +
                    ": the number after its letter (characters 2 to " + (latitude ? "7" : "8") +
                    ") must be above 0, so a " + axis +
                    " of 0 cannot be written, and a coordinate takes no sign.");
      return;
    }
  }
  // The guess is dropped when the word is the entry's last file word and finds a scenery file:
  // "VORS" is then taken at its word if VORS.BGL is among the names. A replaced word, or one
  // tested without names, is judged by its spelling alone.
  const std::string meant = MeantKinds(w);
  if (!meant.empty() && !(isPattern && sceneryNames && SearchFinds(w, *sceneryNames)))
    notes.Add("kind-like-file-word",
              notes.Word(word) + " is not a kind word, so it is taken as a file word: did you mean " +
                  meant + "?" +
                  (std::all_of(w.begin(), w.end(), IsLetterOrDigit)
                       ? ""
                       : " Kind words stand alone, between spaces."));
}

// A range word: `previous` is the range word before it, `last` whether no
// range word follows it (its number is the entry's range).
void NoteRange(Notes& notes, const ZoneEntry& zone, const EntryWord& word, const EntryWord* previous,
               bool last) {
  // In a rectangle each range word gets this note and no other, since its value does not matter
  // there.
  if (zone.isRectangle) {
    notes.Add("range-in-rectangle", notes.Word(word) +
                                        " is a range, but the entry is a rectangle (two latitudes and"
                                        " two longitudes): the range has no effect.");
    return;
  }
  if (previous)
    notes.Add("range-replaced", notes.Word(word) + " is another range: it replaces " +
                                    notes.Word(*previous) + " (only the last number counts).");
  // zone.range is the number of the last range word, so the tests below would describe the wrong
  // word for an earlier one.
  if (!last) return;
  // number.length counts the characters that form the number: "25NM" has 2 of 4, and "NM" plays no
  // part.
  if (word.number.length < word.text.size())
    notes.Add("range-with-text", notes.Word(word) + " is read as the range " + Number(zone.range) +
                                     " (nautical miles): what follows the number plays no part.");
  if (zone.range < 0)
    notes.Add("range-negative", notes.Word(word) +
                                    " is a negative range: no object lies within it, so the entry"
                                    " disables nothing.");
  if (zone.range >= kHugeRange)
    notes.Add("range-huge", notes.Word(word) + " nautical miles reach 60\u00B0 of arc or more from"
                                               " the centre: the circle covers more than half a"
                                               " hemisphere.");
}

void NoteZone(Notes& notes, const ZoneEntry& zone) {
  if (zone.isRectangle) {
    // Exact equality is meant: corners that differ by the smallest step still enclose an area.
    // When both axes are equal, both notes are given.
    if (zone.lat1 == zone.lat2)
      notes.Add("rectangle-flat", "The rectangle's two latitudes are the same, " +
                                      LatitudeText(zone.lat1) +
                                      ": it is a line, and holds only what lies exactly on it.");
    if (zone.lon1 == zone.lon2)
      notes.Add("rectangle-flat", "The rectangle's two longitudes are the same, " +
                                      LongitudeText(zone.lon1) +
                                      ": it is a line, and holds only what lies exactly on it.");
  } else {
    // An object at the equator is at another latitude than any centre that
    // can be written.
    const bool measurable = !std::isnan(ZoneDistance(0, zone.lon1, zone.lat1, zone.lon1));
    // Must come before the test of the 180-degree meridian, which compares distances: a NaN
    // distance would make it answer no, and the circle would get no note.
    if (!measurable) {
      notes.Add("centre-at-pole", "The circle's centre lies at or beyond a pole, where no distance to"
                                  " another latitude can be measured: the circle holds nothing.");
    } else if (zone.range > 0 && zone.range < kHugeRange && ReachesTheAntimeridian(zone)) {
      notes.Add("circle-crosses-180", "The circle reaches the 180\u00B0 meridian, but distances are not"
                                      " measured across it: objects on its other side stay, however"
                                      " near.");
    }
  }
  // Relies on the ordered corners, as does the next test. Texture cells are left out here because
  // they are moved to the column at 180 degrees, not to the origin.
  if (NamesAnyKind(zone, false) && ZoneContains(zone, 0, 0))
    notes.Add("zone-holds-origin",
              "The zone holds 0\u00B0N 0\u00B0E, where zonewipe moves every navaid, marker, COM"
              " frequency and scenery object it disables: those disabled before, by an earlier entry"
              " or run, are counted again.");
  if (FlagSet(zone.tex) && ReachesMovedCells(zone))
    notes.Add("zone-reaches-cell-column",
              "The zone reaches the grid column at 180\u00B0 where zonewipe moves every grid cell it"
              " disables: those disabled before, by an earlier entry or run, are counted again.");
}

}  // namespace

std::span<const std::string_view> EntryNoteCodes() {
  return kCodes;
}

std::vector<Note> EntryNotes(std::string_view entry, const std::vector<std::string>* sceneryNames,
                             const ShowText& show) {
  ZoneEntry zone;
  std::vector<EntryWord> words;
  // A non-empty result holds the reasons for a rejection, and the zone is then not used.
  if (!ReadZoneEntry(entry, zone, &words).empty()) return {};
  // Has to come before the tests on what the zone holds: a longitude test of the form lon1 <= x <=
  // lon2 would fail for corners written the other way round.
  OrderCorners(zone);
  Notes notes(entry, show);

  // A first pass finds the last file word and the last range word, so that the second pass knows
  // at each word whether it is the one that counts. The pointers stay valid because `words` is not
  // changed afterwards.
  const EntryWord* lastFile = nullptr;
  const EntryWord* lastRange = nullptr;
  for (const EntryWord& word : words) {
    if (word.role == WordRole::kFile) lastFile = &word;
    if (word.role == WordRole::kRange) lastRange = &word;
  }
  const EntryWord* second[2] = {nullptr, nullptr};  // latitude, longitude
  const EntryWord* previousFile = nullptr;
  const EntryWord* previousRange = nullptr;
  for (const EntryWord& word : words) {
    switch (word.role) {
      case WordRole::kLatitude:
      case WordRole::kLongitude: {
        // A reference to the pointer for this axis, so the assignment below updates `second`
        // itself. NoteCoordinate is called before that, while it still names the word being
        // replaced.
        const EntryWord*& held = second[IsLatitude(word) ? 0 : 1];
        NoteCoordinate(notes, word, held);
        if (word.slot == CoordinateSlot::kSecond || word.slot == CoordinateSlot::kSecondAgain)
          held = &word;
        break;
      }
      case WordRole::kFile:
        NoteFileWord(notes, word, previousFile, &word == lastFile, sceneryNames);
        previousFile = &word;
        break;
      case WordRole::kRange:
        NoteRange(notes, zone, word, previousRange, &word == lastRange);
        previousRange = &word;
        break;
      case WordRole::kKind:
        break;
    }
  }
  // True when exactly one axis has a second coordinate, as in N47 E008 N48: a rectangle needs
  // both.
  if (!zone.isRectangle && (second[0] != nullptr) != (second[1] != nullptr)) {
    const EntryWord& lone = *(second[0] ? second[0] : second[1]);
    const bool latitude = IsLatitude(lone);
    notes.Add("coordinate-unpaired",
              notes.Word(lone) + " is a second " + AxisName(lone) + ", but the entry has no second " +
                  (latitude ? "longitude" : "latitude") +
                  ": it has no effect, and the entry is a circle around the first position.");
  }

  // The length test keeps the subtraction from wrapping around for short patterns. For "AB.BGL"
  // the note names the search "AB.BGL.BGL" and advises "AB".
  if (zone.filePattern.size() >= 4 &&
      zone.filePattern.compare(zone.filePattern.size() - 4, 4, ".BGL") == 0) {
    const std::string base = zone.filePattern.substr(0, zone.filePattern.size() - 4);
    notes.Add("file-word-bgl", notes.Text(zone.filePattern) +
                                   " already ends in .BGL, and the search adds .BGL again: it looks for " +
                                   notes.Text(zone.filePattern + ".BGL") + ". Write " +
                                   notes.Text(base) + " instead.");
  }
  // Both calls together cover each row that has a kind. AIR is looked at only when neither finds
  // one, so AIR beside a real kind gets no note.
  if (!NamesAnyKind(zone, false) && !NamesAnyKind(zone, true)) {
    if (FlagSet(zone.air)) {
      notes.Add("air-only", "The entry names no kind but AIR, which disables nothing.");
    } else {
      notes.Add("no-kind",
                "The entry names no kind of object (VOR ILS NDB IMO COM SCE TEX): it disables nothing.");
    }
  }
  // A null list means the names are unknown and skips the test, while an empty list means that
  // nothing matches.
  if (sceneryNames && !SearchFinds(zone.filePattern, *sceneryNames))
    notes.Add("no-scenery-file",
              "No scenery file matches " + notes.Text(zone.filePattern + ".BGL") +
                  ": the entry disables nothing." +
                  (zone.filePattern.find_first_of("/\\") != std::string::npos
                       ? " A file word names files of the scenery folder, without a folder."
                       : ""));
  NoteZone(notes, zone);
  return notes.Take();
}

}  // namespace zw::preview
