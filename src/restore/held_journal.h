// A checked journal as the restore holds it while it works: the header as
// read, and the records packed, a few dozen bytes each (what the restore
// needs of them: kind, offset, line and fields), by file.
#ifndef ZONEWIPE_RESTORE_HELD_JOURNAL_H_
#define ZONEWIPE_RESTORE_HELD_JOURNAL_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_files.h"
#include "journal/journal_reader.h"
#include "zonelist/object_kinds.h"

namespace zw::restore {

// A record's field: up to 4 bytes, before and after the run.
struct HeldField {
  int64_t offset;
  size_t size;
  const uint8_t* original;
  const uint8_t* disabled;
};
// A record with up to 8 fields, as the reader checked them: in offset order,
// not overlapping, within 4096 bytes.
struct HeldRecord {
  ObjectKind kind;
  int64_t offset;
  int line;
  size_t fieldCount;
  HeldField fields[8];
  // The bytes from the first field's first to the last field's last.
  int64_t begin() const { return fields[0].offset; }
  int64_t end() const {
    return fields[fieldCount - 1].offset + static_cast<int64_t>(fields[fieldCount - 1].size);
  }
};

class HeldJournal : public JournalReceiver {
 public:
  HeldJournal() = default;
  // A whole journal in memory, written out and read back as the program
  // reads one (its records numbered by their lines there); throws
  // JournalError when it is not valid.
  explicit HeldJournal(const Journal& journal);

  void Record(JournalRecord&& record, size_t file, ObjectKind kind) override;
  void Header(JournalHeader&& header) override;

  // The header's folder, time and files.
  const JournalHeader& header() const { return header_; }

  // The records of the header's file `file`, by number, in the journal's
  // order.
  std::span<const uint32_t> RecordsOf(size_t file) const;
  // A record by number; its fields' bytes stay with the journal.
  HeldRecord Get(uint32_t number) const;

 private:
  struct PackedRecord {
    int64_t offset;
    int64_t fieldsAt;  // the first field's offset
    uint32_t file;
    uint32_t firstField;
    int32_t line;
    ObjectKind kind;
    uint8_t fieldCount;
  };
  // A field by its distance from its record's first field: the fields of a
  // record lie within 4096 bytes.
  struct PackedField {
    uint16_t distance;
    uint8_t size;
    uint8_t original[4];
    uint8_t disabled[4];
  };

  JournalHeader header_;
  // Deques: a journal of millions of records grows them without the
  // doubling copies of a vector.
  std::deque<PackedRecord> records_;
  std::deque<PackedField> fields_;
  std::vector<uint32_t> byFile_;     // record numbers, file by file
  std::vector<uint32_t> fileStart_;  // where each file's numbers start, and the end
};

}  // namespace zw::restore

#endif  // ZONEWIPE_RESTORE_HELD_JOURNAL_H_
