#include "journal/journal_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "journal/journal_name.h"
#include "journal/json_reader.h"
#include "journal/json_value.h"

namespace zw {
namespace {

// The bytes of one field, and how far a record's fields may spread: the
// fields of one record lie within a few dozen bytes.
constexpr size_t kMaxFieldSize = 4;
constexpr size_t kMaxFields = 8;
constexpr int64_t kMaxRecordSpan = 4096;
// Small enough to leave the top byte of a 64-bit word free for the kind in RecordKey, and to add a
// field's size without overflow.
constexpr int64_t kMaxLength = int64_t{1} << 53;

// Typed access to the members of one parsed line; a missing or ill-typed one becomes a
// JournalError that carries the line's number.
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

  // A whole number from 0 to `max`, as written.
  int64_t Count(const std::string& text, const char* key, int64_t max) const {
    int64_t value = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text: from_chars would read the leading 1 of "1.5"
    // or "1e3" and stop there without an error.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
        value > max)
      Fail(std::string("\"") + key + "\" is not a whole number from 0 to " + std::to_string(max));
    return value;
  }

  // Parses the number's text as an integer instead of going through a double, so large offsets are
  // not rounded.
  int64_t Count(const JsonValue& object, const char* key, int64_t max) const {
    return Count(Typed(object, key, JsonValue::Type::kNumber, "a number").text, key, max);
  }

  void Name(const std::string& name) const {
    const std::string problem = JournalNameProblem(name);
    if (!problem.empty()) Fail(problem);
  }

  std::vector<uint8_t> HexBytes(const JsonValue& object, const char* key) const {
    const std::string& text = String(object, key);
    if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * kMaxFieldSize)
      Fail(std::string("\"") + key + "\" is not 1 to 4 bytes in hex");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
      uint8_t byte = 0;
      const auto result = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
      // from_chars takes upper-case digits too, and stops after one digit on "1g" without an
      // error, hence the tests of the letter case and of the end pointer.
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

// The header line, read member by member so that a header naming a great
// many files is not held as a tree: only the journal's own values are kept.
// Members it does not know are checked as JSON and passed over.
class HeaderReader {
 public:
  HeaderReader(JsonReader& json, JournalHeader& header) : json_(json), header_(header) {}

  // Members may come in any order: each is marked as it is met, and missing ones are looked for
  // after the line has ended.
  void Read() {
    if (json_.Next() != '{') NotAJournal();
    try {
      json_.Object([&](const std::string& key) { Member(key); });
      json_.EndLine();
    } catch (const JsonError& error) {
      // Bytes that do not even start a journal are no journal; once the
      // format is named, what is wrong is said as it is.
      if (!formatSeen_)
        line_.Fail(std::string("not an undo journal (its first line is not JSON: ") +
                   error.what() + ")");
      line_.Fail(std::string("not JSON: ") + error.what());
    }
    if (!formatSeen_) NotAJournal();
    for (const auto& [key, seen] : {std::pair("version", versionSeen_), {"folder", folderSeen_},
                                    {"time", timeSeen_}, {"files", filesSeen_}})
      if (!seen) line_.Fail(std::string("no \"") + key + "\"");
    CheckNamesOnce();
  }

 private:
  [[noreturn]] void NotAJournal() const {
    line_.Fail("not an undo journal (its first line does not name the format)");
  }

  // Marks a known member as read; a second one is an error.
  void Once(bool& seen, const std::string& key) const {
    if (seen) json_.Fail("repeated key \"" + key + "\"");
    seen = true;
  }

  std::string StringMember(const char* key) const {
    if (json_.Next() != '"') line_.Fail(std::string("\"") + key + "\" is not a string");
    return json_.String();
  }

  std::string NumberMember(const char* key) const {
    const int c = json_.Next();
    if (c != '-' && !(c >= '0' && c <= '9'))
      line_.Fail(std::string("\"") + key + "\" is not a number");
    return json_.Number();
  }

  void Member(const std::string& key) {
    if (key == "journal") {
      Once(formatMember_, key);
      if (json_.Next() != '"' || json_.String() != kJournalFormat) NotAJournal();
      // Set only after the value matched, so a JSON error inside this very string is still
      // reported as a first line that is no journal.
      formatSeen_ = true;
    } else if (key == "version") {
      Once(versionSeen_, key);
      const std::string version = NumberMember("version");
      // Compared as text, so for version 1 only the exact text "1" passes.
      if (version != std::to_string(kJournalVersion))
        line_.Fail("journal version " + version + ", this program reads version " +
                   std::to_string(kJournalVersion));
    } else if (key == "folder") {
      Once(folderSeen_, key);
      header_.folder = StringMember("folder");
      if (header_.folder.find('\0') != std::string::npos) line_.Fail("a folder with a NUL byte");
    } else if (key == "time") {
      Once(timeSeen_, key);
      header_.time = StringMember("time");
    } else if (key == "files") {
      Once(filesSeen_, key);
      if (json_.Next() != '[') line_.Fail("\"files\" is not a list");
      json_.Array([&] { File(); });
    } else {
      // The argument follows the nesting: 1 for a member of the header, 2 for one inside a file's
      // entry.
      json_.Skip(1);
    }
  }

  // Reads one entry of "files" into a local JournalFile, which joins the header only when all its
  // members have passed.
  void File() {
    if (json_.Next() != '{') line_.Fail("a file that is not an object");
    JournalFile file;
    bool name = false, also = false, length = false, hash = false;
    json_.Object([&](const std::string& key) {
      if (key == "file") {
        Once(name, key);
        file.name = StringMember("file");
        line_.Name(file.name);
      } else if (key == "alsoNamed") {
        Once(also, key);
        if (json_.Next() != '[') line_.Fail("\"alsoNamed\" is not a list");
        json_.Array([&] {
          if (json_.Next() != '"') line_.Fail("a further name that is not a string");
          file.alsoNamed.push_back(json_.String());
          line_.Name(file.alsoNamed.back());
        });
      } else if (key == "length") {
        Once(length, key);
        file.length = line_.Count(NumberMember("length"), "length", kMaxLength);
      } else if (key == "sha256") {
        Once(hash, key);
        file.sha256 = StringMember("sha256");
      } else {
        json_.Skip(2);
      }
    });
    for (const auto& [key, seen] :
         {std::pair("file", name), {"length", length}, {"sha256", hash}})
      if (!seen) line_.Fail(std::string("no \"") + key + "\"");
    // JournalFiles::Add decodes the digits without checking them, so length and alphabet have to
    // be right before it is called.
    if (file.sha256.size() != 64 ||
        file.sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
      line_.Fail("\"sha256\" of " + file.name + " is not 64 lower-case hex digits");
    header_.files.Add(file);
  }

  // Every name, first or further, is given once: the first name given again
  // is named.
  void CheckNamesOnce() const {
    const JournalFiles& files = header_.files;
    // Sorts numbers instead of copies of the names, at four bytes a name. Equal names end up side
    // by side with rising numbers, so each number after the first of a group is a repeat, and the
    // smallest repeat is the one met first. For the names A, B, B, A the sorted numbers are 0, 3,
    // 1, 2; the repeats are 3 and 2, so B is named.
    std::vector<uint32_t> names(files.AllNames());  // by number, then by name
    for (size_t i = 0; i < names.size(); ++i) names[i] = static_cast<uint32_t>(i);
    std::sort(names.begin(), names.end(), [&](uint32_t a, uint32_t b) {
      return std::pair(files.NameNumber(a), a) < std::pair(files.NameNumber(b), b);
    });
    std::optional<uint32_t> again;
    for (size_t i = 1; i < names.size(); ++i)
      if (files.NameNumber(names[i]) == files.NameNumber(names[i - 1]) &&
          (!again || names[i] < *again))
        again = names[i];
    if (again) line_.Fail("the file name " + std::string(files.NameNumber(*again)) + " twice");
  }

  JsonReader& json_;
  JournalHeader& header_;
  const LineReader line_{1};
  bool formatMember_ = false, formatSeen_ = false, versionSeen_ = false, folderSeen_ = false,
       timeSeen_ = false, filesSeen_ = false;
};

// The header's files by their first names, for the records to name.
class FileIndex {
 public:
  // Keeps a reference, so the files must outlive the index and stay unchanged while it is used;
  // ReadJournal moves the header out only after its last lookup.
  explicit FileIndex(const JournalFiles& files) : files_(files) {
    order_.resize(files.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    // Needs no tie-break, as CheckNamesOnce has already refused equal names.
    std::sort(order_.begin(), order_.end(),
              [&](uint32_t a, uint32_t b) { return files_.Name(a) < files_.Name(b); });
  }

  // A binary search over first names only: a record that uses one of a file's further names is not
  // found, and ReadRecord refuses it.
  std::optional<size_t> Find(std::string_view name) const {
    const auto it = std::lower_bound(order_.begin(), order_.end(), name,
                                     [&](uint32_t i, std::string_view n) { return files_.Name(i) < n; });
    if (it == order_.end() || files_.Name(*it) != name) return std::nullopt;
    return *it;
  }

 private:
  const JournalFiles& files_;
  std::vector<uint32_t> order_;
};

// What makes a record the same as another: its file, offset and kind.
struct RecordKey {
  // The two parts share no bits, so one comparison covers both: offset 0x100 with kind 2 gives
  // 0x0200000000000100.
  uint64_t offsetAndKind;  // the offset (below 2^53), the kind in the top byte
  uint32_t file;
  int32_t line;
  auto Same() const { return std::pair(file, offsetAndKind); }
};

// The line of the first record that repeats an earlier one; 0 when none.
int FirstRepeat(std::vector<RecordKey>& keys) {
  std::sort(keys.begin(), keys.end(), [](const RecordKey& a, const RecordKey& b) {
    return std::tuple(a.file, a.offsetAndKind, a.line) < std::tuple(b.file, b.offsetAndKind, b.line);
  });
  int first = 0;
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].Same() == keys[i - 1].Same() && (first == 0 || keys[i].line < first))
      first = keys[i].line;
  return first;
}

// Turns one line's tree into a record, and gives back the file's index in the header and the kind
// as an ObjectKind. Both are set before the later checks, so they count only when the call returns
// without throwing.
JournalRecord ReadRecord(int line, const JsonValue& value, const JournalHeader& header,
                         const FileIndex& index, size_t& file, ObjectKind& kind) {
  const LineReader reader(line);
  if (value.type != JsonValue::Type::kObject) reader.Fail("not a JSON object");
  JournalRecord record;
  record.line = line;
  record.file = reader.String(value, "file");
  const std::optional<size_t> found = index.Find(record.file);
  if (!found) reader.Fail("a record of a file the header does not list");
  file = *found;
  const int64_t length = header.files.Length(file);
  record.kind = reader.String(value, "kind");
  const auto words = KindWords();
  const auto word = std::find_if(words.begin(), words.end(), [&](const KindWord& row) {
    // Rows without a kind are passed over, so the word found can be dereferenced for its kind
    // below.
    return row.kind && row.reportName == record.kind;
  });
  if (word == words.end()) reader.Fail("an unknown record kind");
  kind = *word->kind;
  record.recordKind = static_cast<int>(reader.Count(value, "recordKind", 255));
  if (value.Find("level")) record.level = static_cast<int>(reader.Count(value, "level", kTexLevels));
  record.offset = reader.Count(value, "offset", kMaxLength);
  // An offset equal to the length is already outside, so a file of length 0 can have no records.
  if (record.offset >= length) reader.Fail("a record outside the file's length");
  // A position is for people; null (a cell without one) reads as NaN.
  for (const char* key : {"latitude", "longitude"}) {
    // Both members are optional; one that is absent leaves its coordinate at 0.
    if (const JsonValue* degrees = value.Find(key)) {
      // The second letter tells the keys apart: 'a' in "latitude", 'o' in "longitude".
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
    // A field may end exactly at the file's end: with length 100, four bytes at offset 96 pass and
    // at 97 they fail.
    if (field.offset + static_cast<int64_t>(field.original.size()) > length)
      reader.Fail("a field outside the file's length");
    record.fields.push_back(std::move(field));
  }
  // The journal may list fields in any order. Sorting comes before the overlap test, which
  // compares neighbours only, and gives the order JournalRecord promises.
  std::sort(record.fields.begin(), record.fields.end(),
            [](const JournalField& a, const JournalField& b) { return a.offset < b.offset; });
  // Fields may touch: four bytes at offset 10 may be followed by a field at 14, but not by one at
  // 13.
  for (size_t i = 1; i < record.fields.size(); ++i)
    if (record.fields[i - 1].offset + static_cast<int64_t>(record.fields[i - 1].original.size()) >
        record.fields[i].offset)
      reader.Fail("fields that overlap");
  // Sorted and free of overlaps, the fields end where the last one ends, so four-byte fields at
  // 100 and 140 span 44 bytes.
  const JournalField& last = record.fields.back();
  if (last.offset + static_cast<int64_t>(last.original.size()) - record.fields.front().offset >
      kMaxRecordSpan)
    reader.Fail("fields spread too far for one record");
  return record;
}

// Collects a whole journal.
class WholeJournal : public JournalReceiver {
 public:
  void Record(JournalRecord&& record, size_t, ObjectKind) override {
    records.push_back(std::move(record));
  }
  void Header(JournalHeader&& header) override {
    journal.folder = std::move(header.folder);
    journal.time = std::move(header.time);
    for (size_t f = 0; f < header.files.size(); ++f) journal.files.push_back(header.files.Get(f));
    // The records are complete by now, because ReadJournal calls Header after the last Record.
    journal.records = std::move(records);
  }
  std::vector<JournalRecord> records;
  Journal journal;
};

}  // namespace

void ReadJournal(ByteReader& in, JournalReceiver& receiver) {
  // `line` and `keys` are declared outside the try so that the handlers can name the line being
  // read and search the records accepted so far.
  int line = 1;
  std::vector<RecordKey> keys;
  try {
    JsonReader json(in, true);
    json.StartLine();
    if (in.Peek() == -1) throw JournalError(1, "not an undo journal (the file is empty)");
    JournalHeader header;
    HeaderReader(json, header).Read();
    const FileIndex index(header.files);
    for (line = 2; in.Peek() != -1; ++line) {
      json.StartLine(kMaxRecordLine);
      const LineReader reader(line);
      JsonValue value;
      try {
        const int first = json.Next();
        if (first == '\n' || first == -1) reader.Fail("an empty line");
        value = json.Value(0);
        json.EndLine();
      } catch (const JsonError& error) {
        reader.Fail(std::string("not JSON: ") + error.what());
      } catch (const JsonReader::LineTooLong&) {
        reader.Fail("a line longer than " + std::to_string(kMaxRecordLine) +
                    " bytes (a record's line is a few hundred)");
      }
      size_t file = 0;
      ObjectKind kind{};
      JournalRecord record = ReadRecord(line, value, header, index, file, kind);
      // Sixteen bytes per record are what stays here for the repeat check; the record itself moves
      // on to the receiver.
      keys.push_back(RecordKey{static_cast<uint64_t>(record.offset) |
                                   (uint64_t{static_cast<uint8_t>(kind)} << 56),
                               static_cast<uint32_t>(file), line});
      receiver.Record(std::move(record), file, kind);
    }
    // One sort after the last line finds the repeats, when every record has already been handed
    // over.
    if (const int again = FirstRepeat(keys)) throw JournalError(again, "a record given twice");
    // Reached only when every check has passed, which makes this call the receiver's sign that the
    // journal is whole. `index` refers to the header's files and must not be used after the move.
    receiver.Header(std::move(header));
  } catch (const ByteReader::TooLarge&) {
    // Comes only from a ByteReader over a stream, as one over text has no limit; `line` is the
    // line being read when the limit was passed.
    throw JournalError(line, "not an undo journal (larger than 1 GiB)");
  } catch (const JournalError& error) {
    // A record given twice on a line before this one is the first fault.
    if (error.line() > 1)
      if (const int again = FirstRepeat(keys); again != 0 && again < error.line())
        throw JournalError(again, "a record given twice");
    throw;
  }
}

// A fault leaves through the inner call's exception, so a Journal is returned only when the whole
// text passed. Its version keeps the default, the one version HeaderReader accepts.
Journal ReadJournal(std::string_view text) {
  ByteReader in(text);
  WholeJournal whole;
  ReadJournal(in, whole);
  return std::move(whole.journal);
}

}  // namespace zw
