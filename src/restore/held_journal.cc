/*
 * Packs a journal's records into two flat stores as the reader hands them over, then serves them
 * back by file. Record appends, Header sorts the record numbers by file, and RecordsOf and Get
 * read the result. Header has to come after the last Record, because its index covers only the
 * records held by then.
 */
#include "restore/held_journal.h"

#include <algorithm>
#include <string>

#include "journal/byte_reader.h"
#include "journal/journal_lines.h"

namespace zw::restore {

HeldJournal::HeldJournal(const Journal& journal) {
  const std::string text = JournalText(journal);
  ByteReader in(text);
  ReadJournal(in, *this);
}

void HeldJournal::Record(JournalRecord&& record, size_t file, ObjectKind kind) {
  const int64_t first = record.fields.front().offset;
  // firstField is the size of fields_ before this record's own fields are pushed, so this comes
  // ahead of the loop.
  records_.push_back(PackedRecord{record.offset, first, static_cast<uint32_t>(file),
                                  static_cast<uint32_t>(fields_.size()), record.line, kind,
                                  static_cast<uint8_t>(record.fields.size())});
  for (const JournalField& field : record.fields) {
    PackedField packed{static_cast<uint16_t>(field.offset - first),
                       static_cast<uint8_t>(field.original.size()), {}, {}};
    std::copy(field.original.begin(), field.original.end(), packed.original);
    std::copy(field.disabled.begin(), field.disabled.end(), packed.disabled);
    fields_.push_back(packed);
  }
}

void HeldJournal::Header(JournalHeader&& header) {
  header_ = std::move(header);
  // The record numbers file by file, each file's in the journal's order.
  fileStart_.assign(header_.files.size() + 1, 0);
  // Each count lands one place up, so the running sum turns it into a start: files with 2, 0 and 3
  // records give 0,2,0,3 and then 0,2,2,5.
  for (const PackedRecord& record : records_) ++fileStart_[record.file + 1];
  for (size_t f = 1; f < fileStart_.size(); ++f) fileStart_[f] += fileStart_[f - 1];
  byFile_.resize(records_.size());
  // A copy to advance, as RecordsOf still needs the starts.
  std::vector<uint32_t> next(fileStart_.begin(), fileStart_.end() - 1);
  for (size_t i = 0; i < records_.size(); ++i)
    byFile_[next[records_[i].file]++] = static_cast<uint32_t>(i);
}

std::span<const uint32_t> HeldJournal::RecordsOf(size_t file) const {
  return std::span<const uint32_t>(byFile_.data() + fileStart_[file],
                                   fileStart_[file + 1] - fileStart_[file]);
}

HeldRecord HeldJournal::Get(uint32_t number) const {
  const PackedRecord& packed = records_[number];
  HeldRecord record{packed.kind, packed.offset, packed.line, packed.fieldCount, {}};
  for (size_t i = 0; i < packed.fieldCount; ++i) {
    // A reference, not a copy: the byte pointers handed out point into fields_ and last no longer
    // than it does.
    const PackedField& field = fields_[packed.firstField + i];
    record.fields[i] = HeldField{packed.fieldsAt + field.distance, field.size, field.original,
                             field.disabled};
  }
  return record;
}

}  // namespace zw::restore
