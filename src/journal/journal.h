// The undo journal: what a run is about to change in the scenery files of a
// folder, record by record, with the bytes before and after, so that the
// change can be taken back exactly.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_H_
#define ZONEWIPE_JOURNAL_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zw {

// The header's "journal" member, and the one version of the format.
inline constexpr const char* kJournalFormat = "zonewipe-undo";
inline constexpr int kJournalVersion = 1;

// A scenery file the run changes, as it was before the run.
struct JournalFile {
  // Relative to the folder: a bare name, or the scenery subfolder and a
  // bare name joined by "/".
  std::string name;
  // Further names of the same file (hard links) that the run met; their
  // changes are in the records of `name`.
  std::vector<std::string> alsoNamed;
  int64_t length = 0;
  std::string sha256;  // 64 lower-case hex digits
};

// One field of a record: where it is, and its bytes before and after the run
// (of equal size).
struct JournalField {
  int64_t offset = 0;
  std::vector<uint8_t> original;
  std::vector<uint8_t> disabled;
};

struct JournalRecord {
  std::string file;  // a JournalFile's name
  std::string kind;  // an object kind's name in reports ("VOR", "marker", ...)
  int recordKind = 0;
  int level = 0;  // 1..6 for texture cells, else 0
  int64_t offset = 0;
  // Its position before the run, for the reader of the journal.
  double latitude = 0;
  double longitude = 0;
  std::vector<JournalField> fields;  // in offset order, not overlapping
  int line = 0;                      // its line in the journal (when read)
};

struct Journal {
  int version = kJournalVersion;
  std::string folder;  // the folder's full path
  std::string time;    // when the journal was written, UTC
  std::vector<JournalFile> files;
  std::vector<JournalRecord> records;
};

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_H_
