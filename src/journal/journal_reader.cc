#include "journal/journal_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "journal/journal_name.h"
#include "journal/json_value.h"
#include "zonelist/object_kinds.h"

namespace zw {
namespace {

// The bytes of one field, and how far a record's fields may spread: the
// fields of one record lie within a few dozen bytes.
constexpr size_t kMaxFieldSize = 4;
constexpr size_t kMaxFields = 8;
constexpr int64_t kMaxRecordSpan = 4096;
constexpr int64_t kMaxLength = int64_t{1} << 53;

class LineReader {
 public:
  explicit LineReader(int line) : line_(line) {}

  [[noreturn]] void Fail(const std::string& what) const { throw JournalError(line_, what); }

  const JsonValue& Get(const JsonValue& object, const char* key) const {
    const JsonValue* value = object.Find(key);
    if (!value) Fail(std::string("no \"") + key + "\"");
    return *value;
  }

  const JsonValue& Typed(const JsonValue& object, const char* key, JsonValue::Type type,
                         const char* what) const {
    const JsonValue& value = Get(object, key);
    if (value.type != type) Fail(std::string("\"") + key + "\" is not " + what);
    return value;
  }

  const std::string& String(const JsonValue& object, const char* key) const {
    return Typed(object, key, JsonValue::Type::kString, "a string").text;
  }

  const std::vector<JsonValue>& Array(const JsonValue& object, const char* key) const {
    return Typed(object, key, JsonValue::Type::kArray, "a list").items;
  }

  // A whole number from 0 to `max`.
  int64_t Count(const JsonValue& object, const char* key, int64_t max) const {
    const std::string& text = Typed(object, key, JsonValue::Type::kNumber, "a number").text;
    int64_t value = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
        value > max)
      Fail(std::string("\"") + key + "\" is not a whole number from 0 to " + std::to_string(max));
    return value;
  }

  std::string Name(const std::string& name) const {
    const std::string problem = JournalNameProblem(name);
    if (!problem.empty()) Fail(problem);
    return name;
  }

  std::vector<uint8_t> HexBytes(const JsonValue& object, const char* key) const {
    const std::string& text = String(object, key);
    if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * kMaxFieldSize)
      Fail(std::string("\"") + key + "\" is not 1 to 4 bytes in hex");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
      uint8_t byte = 0;
      const auto result = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
      if (result.ec != std::errc() || result.ptr != text.data() + i + 2 ||
          std::isupper(static_cast<unsigned char>(text[i])) ||
          std::isupper(static_cast<unsigned char>(text[i + 1])))
        Fail(std::string("\"") + key + "\" is not lower-case hex");
      bytes.push_back(byte);
    }
    return bytes;
  }

 private:
  int line_;
};

JsonValue ParseLine(const LineReader& reader, const std::string& text) {
  try {
    JsonValue value = ParseJson(text);
    if (value.type != JsonValue::Type::kObject) reader.Fail("not a JSON object");
    return value;
  } catch (const JsonError& error) {
    reader.Fail(std::string("not JSON: ") + error.what());
  }
}

void ReadHeader(const std::string& text, Journal& journal,
                std::map<std::string, int64_t>& lengths) {
  const LineReader reader(1);
  JsonValue header;
  try {
    header = ParseJson(text);
  } catch (const JsonError&) {
  }
  const JsonValue* format = header.Find("journal");
  if (!format || format->type != JsonValue::Type::kString || format->text != kJournalFormat)
    reader.Fail("not an undo journal (its first line does not name the format)");
  const JsonValue& version = reader.Typed(header, "version", JsonValue::Type::kNumber, "a number");
  if (version.text != std::to_string(kJournalVersion))
    reader.Fail("journal version " + version.text + ", this program reads version " +
                std::to_string(kJournalVersion));
  journal.folder = reader.String(header, "folder");
  if (journal.folder.find('\0') != std::string::npos) reader.Fail("a folder with a NUL byte");
  journal.time = reader.String(header, "time");
  std::set<std::string> names;
  const auto add_name = [&](const std::string& name) {
    if (!names.insert(reader.Name(name)).second) reader.Fail("the file name " + name + " twice");
  };
  for (const JsonValue& entry : reader.Array(header, "files")) {
    if (entry.type != JsonValue::Type::kObject) reader.Fail("a file that is not an object");
    JournalFile file;
    file.name = reader.String(entry, "file");
    add_name(file.name);
    if (entry.Find("alsoNamed")) {
      for (const JsonValue& other : reader.Array(entry, "alsoNamed")) {
        if (other.type != JsonValue::Type::kString) reader.Fail("a further name that is not a string");
        add_name(other.text);
        file.alsoNamed.push_back(other.text);
      }
    }
    file.length = reader.Count(entry, "length", kMaxLength);
    file.sha256 = reader.String(entry, "sha256");
    if (file.sha256.size() != 64 ||
        file.sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
      reader.Fail("\"sha256\" of " + file.name + " is not 64 lower-case hex digits");
    lengths[file.name] = file.length;
    journal.files.push_back(std::move(file));
  }
}

JournalRecord ReadRecord(int line, const std::string& text,
                         const std::map<std::string, int64_t>& lengths) {
  const LineReader reader(line);
  if (text.empty()) reader.Fail("an empty line");
  const JsonValue value = ParseLine(reader, text);
  JournalRecord record;
  record.line = line;
  record.file = reader.String(value, "file");
  const auto length = lengths.find(record.file);
  if (length == lengths.end()) reader.Fail("a record of a file the header does not list");
  record.kind = reader.String(value, "kind");
  const auto words = KindWords();
  if (std::none_of(words.begin(), words.end(), [&](const KindWord& row) {
        return row.kind && row.reportName == record.kind;
      }))
    reader.Fail("an unknown record kind");
  record.recordKind = static_cast<int>(reader.Count(value, "recordKind", 255));
  if (value.Find("level")) record.level = static_cast<int>(reader.Count(value, "level", 6));
  record.offset = reader.Count(value, "offset", kMaxLength);
  if (record.offset >= length->second) reader.Fail("a record outside the file's length");
  // A position is for people; null (a cell without one) reads as NaN.
  for (const char* key : {"latitude", "longitude"}) {
    if (const JsonValue* degrees = value.Find(key)) {
      double& place = key[1] == 'a' ? record.latitude : record.longitude;
      if (degrees->type == JsonValue::Type::kNull) {
        place = std::nan("");
        continue;
      }
      if (degrees->type != JsonValue::Type::kNumber)
        reader.Fail(std::string("\"") + key + "\" is not a number");
      place = std::strtod(degrees->text.c_str(), nullptr);
    }
  }
  const std::vector<JsonValue>& fields = reader.Array(value, "fields");
  if (fields.empty() || fields.size() > kMaxFields) reader.Fail("a record with no or too many fields");
  for (const JsonValue& entry : fields) {
    if (entry.type != JsonValue::Type::kObject) reader.Fail("a field that is not an object");
    JournalField field;
    field.offset = reader.Count(entry, "offset", kMaxLength);
    field.original = reader.HexBytes(entry, "original");
    field.disabled = reader.HexBytes(entry, "disabled");
    if (field.original.size() != field.disabled.size())
      reader.Fail("a field whose original and disabled bytes differ in number");
    if (field.offset + static_cast<int64_t>(field.original.size()) > length->second)
      reader.Fail("a field outside the file's length");
    record.fields.push_back(std::move(field));
  }
  std::sort(record.fields.begin(), record.fields.end(),
            [](const JournalField& a, const JournalField& b) { return a.offset < b.offset; });
  for (size_t i = 1; i < record.fields.size(); ++i)
    if (record.fields[i - 1].offset + static_cast<int64_t>(record.fields[i - 1].original.size()) >
        record.fields[i].offset)
      reader.Fail("fields that overlap");
  const JournalField& last = record.fields.back();
  if (last.offset + static_cast<int64_t>(last.original.size()) - record.fields.front().offset >
      kMaxRecordSpan)
    reader.Fail("fields spread too far for one record");
  return record;
}

}  // namespace

Journal ReadJournal(TextFile& file) {
  Journal journal;
  std::string text;
  if (!file.ReadLine(text)) throw JournalError(1, "not an undo journal (the file is empty)");
  std::map<std::string, int64_t> lengths;
  ReadHeader(text, journal, lengths);
  std::set<std::tuple<std::string, int64_t, std::string>> seen;
  for (int line = 2; file.ReadLine(text); ++line) {
    JournalRecord record = ReadRecord(line, text, lengths);
    if (!seen.emplace(record.file, record.offset, record.kind).second)
      throw JournalError(line, "a record given twice");
    journal.records.push_back(std::move(record));
  }
  return journal;
}

}  // namespace zw
