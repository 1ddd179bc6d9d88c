/*
 * Writes the journal's JSON by appending to one string, with no tree built first. Commas are
 * decided by the last character written: right after an opening brace or bracket none is due.
 * Field bytes go out as lower-case hex, the form the journal reader insists on. The whole text is
 * the header line followed by the record lines in the order the journal holds them.
 */
#include "journal/journal_lines.h"

#include <charconv>
#include <cmath>

#include "journal/json_value.h"
#include "journal/sha256.h"

namespace zw {
namespace {

// The shortest text that reads back as the same double; null for a cell
// without a place on the globe.
std::string Degrees(double value) {
  // JSON has no NaN or infinity; ReadRecord turns the null into NaN.
  if (!std::isfinite(value)) return "null";
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // here.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void Member(std::string& out, const char* key) {
  // Reads back(), so `out` must not be empty: callers write the opening brace first.
  if (out.back() != '{') out += ',';
  AppendJsonString(out, key);
  out += ':';
}

}  // namespace

std::string JournalHeaderLine(const Journal& journal) {
  std::string out = "{";
  Member(out, "journal");
  AppendJsonString(out, kJournalFormat);
  Member(out, "version");
  out += std::to_string(journal.version);
  Member(out, "folder");
  AppendJsonString(out, journal.folder);
  Member(out, "time");
  AppendJsonString(out, journal.time);
  Member(out, "files");
  out += '[';
  for (const JournalFile& file : journal.files) {
    if (out.back() != '[') out += ',';
    out += '{';
    Member(out, "file");
    AppendJsonString(out, file.name);
    // Left out when there are no further names; the reader then keeps an empty list.
    if (!file.alsoNamed.empty()) {
      Member(out, "alsoNamed");
      out += '[';
      for (const std::string& name : file.alsoNamed) {
        if (out.back() != '[') out += ',';
        AppendJsonString(out, name);
      }
      out += ']';
    }
    Member(out, "length");
    out += std::to_string(file.length);
    Member(out, "sha256");
    AppendJsonString(out, file.sha256);
    out += '}';
  }
  out += "]}\n";
  return out;
}

std::string JournalRecordLine(const JournalRecord& record) {
  std::string out = "{";
  Member(out, "file");
  AppendJsonString(out, record.file);
  Member(out, "kind");
  AppendJsonString(out, record.kind);
  Member(out, "recordKind");
  out += std::to_string(record.recordKind);
  // Level 0 is not written, and a record read without the member keeps its default of 0.
  if (record.level != 0) {
    Member(out, "level");
    out += std::to_string(record.level);
  }
  Member(out, "offset");
  out += std::to_string(record.offset);
  Member(out, "latitude");
  out += Degrees(record.latitude);
  Member(out, "longitude");
  out += Degrees(record.longitude);
  Member(out, "fields");
  out += '[';
  for (const JournalField& field : record.fields) {
    if (out.back() != '[') out += ',';
    out += '{';
    Member(out, "offset");
    out += std::to_string(field.offset);
    Member(out, "original");
    AppendJsonString(out, LowerHex(field.original.data(), field.original.size()));
    Member(out, "disabled");
    AppendJsonString(out, LowerHex(field.disabled.data(), field.disabled.size()));
    out += '}';
  }
  out += "]}\n";
  return out;
}

std::string JournalText(const Journal& journal) {
  std::string text = JournalHeaderLine(journal);
  for (const JournalRecord& record : journal.records) text += JournalRecordLine(record);
  return text;
}

}  // namespace zw
