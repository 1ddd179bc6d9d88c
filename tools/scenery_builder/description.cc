/*
 * Turns the description text into builders filled with records. ParseSceneryDescription cuts each
 * line at '#', splits it into words and looks up the lowercased first word in a table that holds
 * the argument limits, the usage text and a handler. The handler converts its words with the Parse
 * functions and calls the builder of the latest file, so records are added in line order. A
 * LineError or std::invalid_argument from a handler becomes a DescriptionError with the line
 * number, and the first one ends the parse.
 */
#include "scenery_builder/description.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "geo/coordinates.h"
#include "scenery_builder/tex_cell_grid.h"

namespace zw {

namespace {

// Thrown by the line handlers; the parser adds the line number.
struct LineError {
  std::string message;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes from 128 up are where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Base 0 lets the token choose its base: "10" is 10, "0x10" is 16 and "010" is 8. Both limits are
// inclusive.
long ParseInteger(const std::string& token, long low, long high,
                  const char* what) {
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(token.c_str(), &end, 0);
  // An empty token leaves `end` at the terminator and would pass as 0, so it has its own test.
  // Trailing characters, as in "12x", stop `end` early and fail.
  if (token.empty() || *end != '\0' || errno == ERANGE)
    throw LineError{std::string(what) + " \"" + token + "\" is not a whole number"};
  if (v < low || v > high)
    throw LineError{std::string(what) + " " + token + " is not in " +
                    std::to_string(low) + ".." + std::to_string(high)};
  return v;
}

// strtod also accepts "inf" and "nan", which the isfinite test rejects. There is no limit on the
// degrees here; for positions, LatitudeValue and LongitudeValue refuse what does not fit.
double ParseDegrees(const std::string& token, const char* what) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  if (token.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
    throw LineError{std::string(what) + " \"" + token + "\" is not a number of degrees"};
  return v;
}

// A coordinate in degrees, or "=N": the value as stored.
struct Coordinate {
  // Tells which member counts: `value` when true, `degrees` when false. The other one is 0.
  bool raw;
  double degrees;
  int64_t value;
};

// "=-100" gives the raw value -100; "=" alone fails because nothing is left to read. The full
// 32-bit range is allowed because object fields are that wide; Position24 narrows it for the other
// records.
Coordinate ParseCoordinate(const std::string& token, const char* what) {
  if (!token.empty() && token[0] == '=')
    return {true, 0,
            ParseInteger(token.substr(1), std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), what)};
  return {false, ParseDegrees(token, what), 0};
}

// A 24-bit position field's value.
int32_t Position24(const Coordinate& c, bool latitude) {
  const char* what = latitude ? "latitude" : "longitude";
  if (c.raw) {
    if (c.value < -8388608 || c.value > 8388607)
      throw LineError{std::string(what) + " value " + std::to_string(c.value) +
                      " does not fit 24 bits"};
    return static_cast<int32_t>(c.value);
  }
  // Degrees out of range throw std::invalid_argument here, not LineError; the parser catches both.
  return latitude ? LatitudeValue(c.degrees) : LongitudeValue(c.degrees);
}

// A braced list is evaluated from left to right, so when both tokens are bad the message is about
// the latitude.
RawPosition ParsePosition(const std::string& lat, const std::string& lon) {
  return {Position24(ParseCoordinate(lat, "latitude"), true),
          Position24(ParseCoordinate(lon, "longitude"), false)};
}

Section ParseSection(const std::string& token) {
  static const std::map<std::string, Section> kNames = {
      {"vorils", Section::kVorIls}, {"ndb", Section::kNdb},
      {"marker", Section::kMarker}, {"com", Section::kCom},
      {"object", Section::kScene}};
  const auto it = kNames.find(Lower(token));
  if (it == kNames.end())
    throw LineError{"unknown section \"" + token +
                    "\" (vorils, ndb, marker, com or object)"};
  return it->second;
}

int ParseLevel(const std::string& token) {
  return static_cast<int>(ParseInteger(token, 1, 6, "texture level"));
}

// The limits are those of int16_t, so the cast loses nothing.
int16_t ParseInt16(const std::string& token, const char* what) {
  return static_cast<int16_t>(ParseInteger(token, -32768, 32767, what));
}

// Joined to the output directory, an accepted name has to give an entry directly inside it, so
// separators, colons and the two dot names are refused. The cast keeps bytes from 128 up from
// counting as control characters where char is signed.
bool ValidFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
      return false;
  return true;
}

using Args = std::vector<std::string>;

// One row of the table. The parser checks the argument count against both limits, inclusive,
// before it calls `handle`. A handler may therefore index the first minArgs words freely but must
// test a.size() before it reads an optional one.
struct Keyword {
  size_t minArgs;
  size_t maxArgs;
  const char* usage;
  std::function<void(SceneryBuilder&, const Args&)> handle;
};

const std::map<std::string, Keyword>& Keywords() {
  // Static, so that the texcellat handler can use it without a capture and the table is computed
  // once, on the first call.
  static const LatitudeBands bands = BuildLatitudeBandTable();
  static const std::map<std::string, Keyword> k = {
      {"vor", {2, 2, "vor LAT LON",
               [](SceneryBuilder& b, const Args& a) {
                 b.AddVor(ParsePosition(a[0], a[1]));
               }}},
      {"ils", {4, 4, "ils LAT LON LAT2 LON2",
               [](SceneryBuilder& b, const Args& a) {
                 b.AddIls(ParsePosition(a[0], a[1]), ParsePosition(a[2], a[3]));
               }}},
      {"ndb", {2, 2, "ndb LAT LON",
               [](SceneryBuilder& b, const Args& a) {
                 b.AddNdb(ParsePosition(a[0], a[1]));
               }}},
      {"marker", {3, 3, "marker outer|middle|inner LAT LON",
                  [](SceneryBuilder& b, const Args& a) {
                    static const std::map<std::string, MarkerKind> kinds = {
                        {"outer", MarkerKind::kOuter},
                        {"middle", MarkerKind::kMiddle},
                        {"inner", MarkerKind::kInner}};
                    const auto it = kinds.find(Lower(a[0]));
                    if (it == kinds.end())
                      throw LineError{"unknown marker \"" + a[0] +
                                      "\" (outer, middle or inner)"};
                    b.AddMarker(it->second, ParsePosition(a[1], a[2]));
                  }}},
      {"lenrec", {2, 2, "lenrec KIND LENGTH",
                  [](SceneryBuilder& b, const Args& a) {
                    // These ranges only make the values fit a byte. AddLengthPrefixed then applies
                    // its own list of kinds and its minimum length of 2.
                    b.AddLengthPrefixed(
                        static_cast<uint8_t>(ParseInteger(a[0], 0, 255, "kind")),
                        static_cast<int>(ParseInteger(a[1], 0, 255, "length")));
                  }}},
      {"com", {2, 3, "com LAT LON [LENGTH]",
               [](SceneryBuilder& b, const Args& a) {
                 // A given length of 0 to 11 passes here and is refused by AddCom, whose minimum
                 // is 12.
                 const int length =
                     a.size() > 2 ? static_cast<int>(ParseInteger(
                                        a[2], 0, 32767, "length"))
                                  : SceneryBuilder::kDefaultComLength;
                 b.AddCom(ParsePosition(a[0], a[1]), length);
               }}},
      {"comblock", {1, 1, "comblock LENGTH",
                    [](SceneryBuilder& b, const Args& a) {
                      b.AddComBlock(static_cast<int>(
                          ParseInteger(a[0], 0, 32767, "length")));
                    }}},
      {"object", {3, 4, "object KIND LAT LON [LENGTH]",
                  [](SceneryBuilder& b, const Args& a) {
                    const auto kind =
                        static_cast<uint8_t>(ParseInteger(a[0], 0, 255, "kind"));
                    // ParsePosition would hold raw values to 24 bits, so the two coordinates are
                    // parsed singly and turned into fields below.
                    const Coordinate lat = ParseCoordinate(a[1], "latitude");
                    const Coordinate lon = ParseCoordinate(a[2], "longitude");
                    const int length =
                        a.size() > 3 ? static_cast<int>(ParseInteger(
                                           a[3], 0, 32767, "length"))
                                     : SceneryBuilder::kDefaultObjectLength;
                    // A raw coordinate is the stored 32-bit field itself.
                    const int32_t latField =
                        lat.raw ? static_cast<int32_t>(lat.value)
                                : Position24(lat, true) * 2;
                    // Degrees go through the 24-bit value first: longitude 1 gives 46603, stored
                    // as 46603 * 256 = 11930368.
                    const int32_t lonField =
                        lon.raw ? static_cast<int32_t>(lon.value)
                                : Position24(lon, false) * 256;
                    b.AddObjectFields(kind, latField, lonField, length);
                  }}},
      {"object37", {0, 0, "object37",
                    [](SceneryBuilder& b, const Args&) { b.AddKind37(); }}},
      {"texcell", {3, 3, "texcell LEVEL ROW COLUMN",
                   [](SceneryBuilder& b, const Args& a) {
                     b.AddTexCell(ParseLevel(a[0]), ParseInt16(a[1], "row"),
                                  ParseInt16(a[2], "column"));
                   }}},
      {"texcellat", {3, 3, "texcellat LEVEL LAT LON",
                     [](SceneryBuilder& b, const Args& a) {
                       const int level = ParseLevel(a[0]);
                       // Takes plain degrees only: the "=N" form fails in ParseDegrees, as there
                       // is no stored position value to give for a cell.
                       const TexCellIndex cell = NearestTexCell(
                           bands, level, ParseDegrees(a[1], "latitude"),
                           ParseDegrees(a[2], "longitude"));
                       b.AddTexCell(level, cell.row, cell.column);
                     }}},
      {"texrun", {4, 4, "texrun LEVEL ROW FIRST LAST",
                  [](SceneryBuilder& b, const Args& a) {
                    b.AddTexRun(ParseLevel(a[0]), ParseInt16(a[1], "row"),
                                ParseInt16(a[2], "first column"),
                                ParseInt16(a[3], "last column"));
                  }}},
      {"filler", {1, 2, "filler SECTION [COUNT]",
                  [](SceneryBuilder& b, const Args& a) {
                    const Section s = ParseSection(a[0]);
                    // Without a count one filler is added. Each filler becomes a record of its
                    // own.
                    const long n =
                        a.size() > 1 ? ParseInteger(a[1], 1, 65536, "count") : 1;
                    for (long i = 0; i < n; ++i) b.AddFiller(s);
                  }}},
      {"skip", {1, 1, "skip SECTION",
                [](SceneryBuilder& b, const Args& a) {
                  b.AddSkip(ParseSection(a[0]));
                }}},
      {"raw", {2, 100000, "raw SECTION HEXBYTE...",
               [](SceneryBuilder& b, const Args& a) {
                 std::vector<uint8_t> bytes;
                 // Starts at 1 because a[0] is the section. Each word must be exactly two
                 // hexadecimal digits, so std::stoi below cannot fail and its result fits a byte:
                 // "FF" gives 255.
                 for (size_t i = 1; i < a.size(); ++i) {
                   const std::string& t = a[i];
                   if (t.size() != 2 || !std::isxdigit(static_cast<unsigned char>(t[0])) ||
                       !std::isxdigit(static_cast<unsigned char>(t[1])))
                     throw LineError{"\"" + t + "\" is not a hexadecimal byte"};
                   bytes.push_back(static_cast<uint8_t>(std::stoi(t, nullptr, 16)));
                 }
                 b.AddRaw(ParseSection(a[0]), std::move(bytes));
               }}},
      {"header", {2, 2, "header OFFSET VALUE",
                  [](SceneryBuilder& b, const Args& a) {
                    // 124 is the last offset at which four bytes still fit in the header. Build
                    // writes these values after the layout, so "header 18 5" replaces the VOR/ILS
                    // pointer with 5.
                    b.SetHeaderField(
                        static_cast<size_t>(ParseInteger(
                            a[0], 0, SceneryBuilder::kHeaderSize - 4, "offset")),
                        static_cast<int32_t>(ParseInteger(
                            a[1], std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(), "value")));
                  }}},
  };
  return k;
}

}  // namespace

SceneryDescription ParseSceneryDescription(const std::string& text) {
  SceneryDescription d;
  // Holds the names in lower case, so "A.bgl" and "a.bgl" count as the same file; where the file
  // system ignores case, the second would overwrite the first.
  std::set<std::string> names;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before empty and comment lines are skipped, so messages give the line's place in the
    // text.
    ++number;
    // Does not return: the code after a failed check relies on that, for instance when it
    // dereferences `it` after the lookup.
    auto fail = [&](const std::string& message) {
      throw DescriptionError("line " + std::to_string(number) + ": " + message);
    };
    // There is no quoting, so a '#' inside a word, even in a file name, cuts the line there.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string keyword;
    // Extraction passes over whitespace, including the '\r' that getline leaves on lines ending in
    // CR LF. A line with no word left is skipped.
    if (!(words >> keyword)) continue;
    keyword = Lower(keyword);
    Args args;
    for (std::string w; words >> w;) args.push_back(w);

    // Handled outside the table because it adds to d.files, while a handler sees only one builder.
    if (keyword == "file") {
      if (args.size() != 1) fail("usage: file NAME");
      if (!ValidFileName(args[0]))
        fail("\"" + args[0] + "\" is not a bare file name");
      if (!names.insert(Lower(args[0])).second)
        fail("file " + args[0] + " is named twice");
      // With multiFile still false, a non-empty list means that earlier records made the unnamed
      // file. Allowing a "file" line now would leave that file without a name in the output
      // directory.
      if (!d.multiFile && !d.files.empty())
        fail("records before the first \"file\" line");
      d.multiFile = true;
      d.files.push_back(DescribedFile{args[0], SceneryBuilder()});
      continue;
    }

    const auto it = Keywords().find(keyword);
    if (it == Keywords().end()) fail("unknown record \"" + keyword + "\"");
    const Keyword& k = it->second;
    if (args.size() < k.minArgs || args.size() > k.maxArgs)
      fail(std::string("usage: ") + k.usage);
    // The first record of a description without "file" lines creates the one unnamed file;
    // multiFile stays false, so the output argument is used as its path.
    if (d.files.empty()) d.files.push_back(DescribedFile{"", SceneryBuilder()});
    try {
      k.handle(d.files.back().builder, args);
    } catch (const LineError& e) {
      fail(e.message);
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
  }
  // A text with no records and no "file" line still yields one unnamed file with an empty builder,
  // so a caller finds at least one entry.
  if (d.files.empty()) d.files.push_back(DescribedFile{"", SceneryBuilder()});
  return d;
}

}  // namespace zw
