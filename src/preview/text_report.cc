/*
 * Prints the preview's report to the console while the run goes on, as the run's events and
 * records arrive. Accepting an entry sets the object kinds and the near-miss rule by which its
 * records are then judged. Within a file, disabled records are printed as they are met, while near
 * misses are held back and listed when the file ends. Counters grow along the way, and the closing
 * summary is made from them, so it has to be asked for last.
 */
#include "preview/text_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "driver/run_loop.h"
#include "driver/show_position.h"
#include "platform/disk.h"
#include "preview/cell_index.h"
#include "preview/near_miss.h"
#include "preview/note_lines.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

// Positions are written by the ten thousand: below 2^31 the millionths are
// found exactly from the double's bits, rounded half to even as to_chars
// rounds them; larger values and the others take to_chars itself.
std::string DecimalDegrees(double degrees) {
  char text[64];
  char* end = text;
  int exponent = 0;
  const double magnitude = std::fabs(degrees);
  // A NaN fails this comparison too, so it reaches to_chars with the infinities and the large
  // values.
  if (magnitude < 0x1p31) {
    __extension__ typedef unsigned __int128 Wide;
    // magnitude = significand x 2^(exponent - 53), exactly.
    const auto significand =
        static_cast<uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), 53));
    const int shift = 53 - exponent;  // above 0: the magnitude is below 2^31
    // The significand is at most 53 bits and a million takes 20, so the product stays within 73
    // bits and loses nothing.
    const Wide scaled = Wide{significand} * 1'000'000;
    uint64_t millionths = 0;
    // Shifting a 128-bit value by 128 or more is undefined. Such a magnitude is below 2^-75, so
    // its millionths rightly stay 0.
    if (shift < 128) {
      const Wide whole = scaled >> shift;
      const Wide rest = scaled - (whole << shift);
      const Wide half = Wide{1} << (shift - 1);
      millionths = static_cast<uint64_t>(whole);
      // A tie goes to the even neighbour: 0.0078125 is 7812.5 millionths and stays 7812, while
      // 0.0234375 is 23437.5 and becomes 23438.
      if (rest > half || (rest == half && (millionths & 1))) ++millionths;
    }
    // Taken from the sign bit, not from a comparison with 0, so that -0.0 gives "-0.000000" as
    // to_chars would.
    if (std::signbit(degrees)) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, millionths / 1'000'000).ptr;
    *end++ = '.';
    uint64_t fraction = millionths % 1'000'000;
    // Filled from the last place backwards, which keeps the leading zeros: 7812 becomes "007812".
    for (int i = 6; i-- > 0; fraction /= 10) end[i] = static_cast<char>('0' + fraction % 10);
    end += 6;
  } else {
    end = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 6).ptr;
  }
  const std::string digits(text, end);
  // Right-aligned in 12 columns, so that -122.3093 becomes " -122.309300"; a longer text is left
  // whole.
  return digits.size() < 12 ? std::string(12 - digits.size(), ' ') + digits : digits;
}

void TextReport::Begin(const std::string& folder, const std::string& sceneryDir) {
  console_.SetForeground(kWhite);
  console_.Print("Preview of ");
  console_.PrintForeign(folder, IsValidUtf8(folder));
  console_.PrintLine(": no scenery file is changed.");
  console_.SetForeground(kLightGrey);
  console_.Print("Scenery files from ");
  // An empty sceneryDir stands for the previewed folder itself, so the folder's own path is shown.
  const std::string where = ShownPath(sceneryDir.empty() ? folder : sceneryDir);
  console_.PrintForeign(where, IsValidUtf8(where));
  console_.EndLine();
}

void TextReport::ZoneListBegin(const std::string& name) {
  ++zoneLists_;
  console_.EndLine();
  console_.SetForeground(kWhite);
  console_.Print("Zone list ");
  console_.PrintForeign(name, IsValidUtf8(name));
  console_.EndLine();
}

void TextReport::Heading(int line, const std::string& text, bool line_is_utf8) {
  console_.SetForeground(kWhite);
  console_.Print("line " + std::to_string(line) + ": ");
  console_.PrintForeign(text, line_is_utf8);
  console_.EndLine();
}

void TextReport::EntryBegin(int line, const std::string& text, bool line_is_utf8) {
  // Counts every entry, rejected ones included; End takes the rejected ones off again.
  ++entries_;
  console_.EndLine();
  console_.SetForeground(kWhite);
  console_.Print("line " + std::to_string(line) + ": ");
  console_.PrintForeign(text, line_is_utf8);
  console_.EndLine();
}

void TextReport::Rejected(const std::vector<std::string>& reasons) {
  ++rejected_;
  console_.SetForeground(kYellow);
  console_.Print("  rejected, as zonewipe skips it:");
  for (const std::string& reason : reasons) console_.Print(" " + reason + ".");
  console_.EndLine();
  console_.SetForeground(kLightGrey);
}

void TextReport::Accepted(const ZoneEntry& zone) {
  zone_ = zone;
  nearRule_.emplace(zone);
  // Met looks up a record's kind in this table, so it must be filled before the entry's first
  // record arrives. Rows without a kind have no place in it.
  for (const KindWord& row : KindWords())
    if (row.kind) named_[static_cast<int>(*row.kind)] = FlagSet(zone.*row.flag);
  console_.SetForeground(kLightCyan);
  if (zone.isRectangle) {
    console_.Print("  rectangle from");
    ShowPosition(console_, zone.lat1, zone.lon1);
    console_.Print(" to ");
    ShowPosition(console_, zone.lat2, zone.lon2);
  } else {
    console_.Print("  circle around");
    ShowPosition(console_, zone.lat1, zone.lon1);
    console_.Print("range");
    console_.PrintNumber(zone.range);
    console_.Print("nautical miles");
  }
  console_.EndLine();
  console_.Print("  files ");
  console_.PrintForeign(zone.filePattern + ".BGL", IsValidUtf8(zone.filePattern));
  console_.Print(", objects:");
  for (std::string_view keyword : SummaryKinds(zone)) console_.Print(" " + std::string(keyword));
  console_.EndLine();
  // The notes were left here by EntryNotes before the entry was accepted. They are cleared once
  // printed, so that the next entry does not show them again.
  PrintNotes(entryNotes_, 2);
  entryNotes_.clear();
  console_.SetForeground(kLightGrey);
}

void TextReport::FolderNotes(const std::vector<Note>& notes) { PrintNotes(notes, 0); }

// Only stores the notes, replacing those held before; Accepted prints them below the entry's
// summary.
void TextReport::EntryNotes(const std::vector<Note>& notes) { entryNotes_ = notes; }

// In light magenta, which nothing else in the report uses.
void TextReport::PrintNotes(const std::vector<Note>& notes, int indent) {
  for (const Note& note : notes) {
    console_.SetForeground(kLightMagenta);
    for (const std::string& line : NoteLines(note, indent)) console_.PrintLine(line);
    // Counts notes, not printed lines, for the folder and the entries together.
    ++notes_;
  }
  console_.SetForeground(kLightGrey);
}

void TextReport::FileBegin(const std::string& name) {
  inFile_ = true;
  kept_.clear();
  nearOnce_.Begin();
  console_.SetForeground(kWhite);
  console_.Print("  ");
  console_.PrintForeign(name, IsValidUtf8(name));
  console_.EndLine();
}

void TextReport::Met(const RecordMet& record) {
  // Records met outside a file, or of a kind the entry does not name, are left out of the report.
  if (!inFile_ || !named_[static_cast<int>(record.kind)]) return;
  if (record.disabled) {
    console_.SetForeground(kLightRed);
    console_.Print("    disabled ");
    PrintObject(record);
    PrintPlace(record);
    return;
  }
  // Reached only by records that are not disabled. The distance is stored with the record, because
  // the line is printed only at FileEnd, below the file's disabled objects.
  if (const std::optional<double> outside = nearOnce_.First(*nearRule_, record))
    kept_.push_back(Kept{record, *outside});
}

void TextReport::PrintObject(const RecordMet& record) {
  std::string kind(KindWordOf(record.kind).reportName);
  if (record.kind == ObjectKind::kScenery) {
    kind += " " + std::to_string(record.recordKind);
  } else if (record.kind == ObjectKind::kTexture) {
    kind += " L" + std::to_string(record.level);
    // A position that names no cell leaves the label at its level, without column and row.
    if (const std::optional<CellIndex> cell =
            CellIndexAt(bands_, record.level, record.latitude, record.longitude))
      kind += " c" + std::to_string(cell->column) + " r" + std::to_string(cell->row);
  }
  // Pads the label to 20 columns so that the positions line up; the maximum keeps a longer label
  // from being cut.
  kind.resize(std::max<size_t>(kind.size(), 20), ' ');
  console_.Print(kind);
  // Narrowed to single precision for this display; PrintPlace shows the doubles.
  ShowPosition(console_, static_cast<float>(record.latitude),
               static_cast<float>(record.longitude));
}

// The object's second line: its position in decimal degrees and its
// record's offset, below its kind. With the first line, it fits into 80
// columns.
void TextReport::PrintPlace(const RecordMet& record) {
  // Ends the line that the caller left open after PrintObject and, for a near miss, its distance.
  console_.EndLine();
  std::string place;
  place.reserve(13 + 2 * 12);
  // Thirteen blanks are the width of "    disabled " and of "    kept     ".
  place.append(13, ' ')
      .append(DecimalDegrees(record.latitude))
      .append(DecimalDegrees(record.longitude));
  console_.Print(place);
  static constexpr std::string_view kAt = "  at offset ";
  // A 64-bit integer takes at most 20 characters with its sign, so 24 leave to_chars enough room.
  char at[kAt.size() + 24];
  std::copy(kAt.begin(), kAt.end(), at);
  console_.Print({at, std::to_chars(at + kAt.size(), at + sizeof at, record.offset).ptr});
  console_.EndLine();
}

void TextReport::FileEnd(const std::string& name, float count) {
  for (const Kept& k : kept_) {
    console_.SetForeground(kLightGreen);
    console_.Print("    kept     ");
    PrintObject(k.record);
    char outside[48];
    std::snprintf(outside, sizeof outside, " %.2f nm outside", k.outside);
    console_.Print(outside);
    PrintPlace(k.record);
  }
  // Added up per entry and file, so an object that two entries keep counts twice in the summary.
  nearMisses_ += static_cast<int64_t>(kept_.size());
  kept_.clear();
  nearOnce_.Begin();
  inFile_ = false;
  // Held by name, so a file changed by several entries counts once in the summary.
  if (count > 0) filesChanged_.insert(name);
  console_.SetForeground(kLightGrey);
  console_.Print("  ");
  console_.PrintForeign(name, IsValidUtf8(name));
  console_.Print(":");
  PrintCount(count);
  console_.EndLine();
}

void TextReport::EntryEnd(float total) {
  // Sums the entry totals, which the summary gives as the number of disabled objects.
  disabled_ += static_cast<int64_t>(total);
  console_.SetForeground(kWhite);
  console_.Print("  entry total:");
  PrintCount(total);
  console_.EndLine();
  console_.SetForeground(kLightGrey);
}

void TextReport::PrintCount(float count) {
  if (count == 0) {
    // Brings its own leading blank, since both callers print right up to the colon.
    console_.Print(" no objects disabled");
    return;
  }
  console_.PrintNumber(count);
  console_.Print(count == 1 ? "object disabled" : "objects disabled");
}

void TextReport::End() {
  console_.EndLine();
  console_.SetForeground(kWhite);
  // With 5 entries of which 2 were rejected, the line reads "5 entries (3 run, 2 rejected)".
  const int64_t accepted = entries_ - rejected_;
  console_.PrintLine("Summary: " + std::to_string(zoneLists_) + " zone list(s), " +
                     std::to_string(entries_) + " entr" + (entries_ == 1 ? "y" : "ies") +
                     " (" + std::to_string(accepted) + " run, " +
                     std::to_string(rejected_) + " rejected).");
  console_.PrintLine("zonewipe /E would disable " + std::to_string(disabled_) + " object" +
                     (disabled_ == 1 ? "" : "s") + " in " + std::to_string(filesChanged_.size()) +
                     " file(s) and keep " + std::to_string(nearMisses_) + " near miss" +
                     (nearMisses_ == 1 ? "" : "es") + ".");
  console_.PrintLine(notes_ == 0 ? std::string("No notes.")
                                 : std::to_string(notes_) + (notes_ == 1 ? " note" : " notes") +
                                       " (marked \"note\" above).");
  console_.SetForeground(kLightGrey);
}

}  // namespace zw::preview
