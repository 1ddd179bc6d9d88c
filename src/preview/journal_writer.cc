/*
 * Gathers what a run changes and turns it into a journal. FileBegin picks the file entry that the
 * Met calls after it add to, Met notes the fields of disabled records, and Build makes the journal
 * lines from both. A record holds only the offsets and sizes of its fields; the byte values sit in
 * one map per file, so fields that overlap read the same bytes. Lengths are taken when a file is
 * first begun, hashes only in Build.
 */
#include "preview/journal_writer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "journal/file_hash.h"
#include "journal/journal_name.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

void JournalWriter::FileBegin(const std::string& bare_name) {
  const std::string path = sceneryDir_ + bare_name;
  // The scenery subfolder by its own name, as it is inside the folder.
  std::string name = bare_name;
  if (!sceneryDir_.empty()) {
    // The path ends in "/", which is dropped before the last part is cut out: "a/scenery/" and
    // "x.bgl" give "scenery/x.bgl". Without another "/", rfind gives npos, and npos + 1 is 0, so
    // the whole of dir is kept.
    const std::string dir = sceneryDir_.substr(0, sceneryDir_.size() - 1);
    name = dir.substr(dir.rfind('/') + 1) + "/" + bare_name;
  }
  // files_.size() is the index the new entry gets from the push_back below; for a known identity
  // emplace changes nothing and returns the old index.
  const auto [it, added] = fileIndex_.emplace(disk_.Identity(path), files_.size());
  if (added) {
    File entry;
    entry.path = path;
    entry.name = name;
    entry.length = disk_.OpenBinaryReadOnly(path)->Length();
    files_.push_back(std::move(entry));
  }
  // Set again on every call, after the push_back, which may move the entries and leave an older
  // pointer dangling.
  current_ = &files_[it->second];
  if (name != current_->name &&
      std::find(current_->alsoNamed.begin(), current_->alsoNamed.end(), name) ==
          current_->alsoNamed.end())
    current_->alsoNamed.push_back(name);
}

void JournalWriter::Met(const RecordMet& met) {
  if (!met.disabled || met.fieldCount == 0 || !current_) return;
  File& file = *current_;
  // A record met again, as through a second name, keeps its first level and position and only
  // gains fields.
  const auto [it, added] = file.recordIndex.emplace(std::pair(met.offset, met.kind), file.records.size());
  if (added) {
    Record record{met.kind, met.recordKind, met.level, met.offset, met.latitude, met.longitude, {}};
    file.records.push_back(record);
  }
  Record& record = file.records[it->second];
  for (int f = 0; f < met.fieldCount; ++f) {
    const FieldChange& change = met.fields[f];
    const std::pair<int64_t, int> field(change.offset, change.size);
    if (std::find(record.fields.begin(), record.fields.end(), field) == record.fields.end())
      record.fields.push_back(field);
    for (int b = 0; b < change.size; ++b) {
      // emplace keeps the pair already there, so only the after byte is replaced: a byte met as 5
      // to 0 and later as 0 to 1 ends as (5, 1).
      const auto [byte, first] =
          file.bytes.emplace(change.offset + b, std::pair(change.before[b], change.after[b]));
      if (!first) byte->second.second = change.after[b];
    }
  }
}

Journal JournalWriter::Build(const std::string& folder, const std::string& time) {
  Journal journal;
  journal.folder = folder;
  journal.time = time;
  for (File& file : files_) {
    std::vector<JournalRecord> records;
    for (Record& record : file.records) {
      std::sort(record.fields.begin(), record.fields.end());
      JournalRecord line;
      line.file = file.name;
      line.kind = KindWordOf(record.kind).reportName;
      line.recordKind = record.recordKind;
      line.level = record.level;
      line.offset = record.offset;
      line.latitude = record.latitude;
      line.longitude = record.longitude;
      bool changed = false;
      for (const auto& [offset, size] : record.fields) {
        JournalField field;
        field.offset = offset;
        for (int b = 0; b < size; ++b) {
          // Met entered each byte of each field it kept, so at() finds them all.
          const auto& [before, after] = file.bytes.at(offset + b);
          field.original.push_back(before);
          field.disabled.push_back(after);
          // Compares the first and last values only: a byte that went 5, 7, 5 counts as unchanged.
          changed = changed || before != after;
        }
        line.fields.push_back(std::move(field));
      }
      if (changed) records.push_back(std::move(line));
    }
    if (records.empty()) continue;
    // A name the restore would refuse makes the whole journal useless: say
    // so now, before the run, rather than write it.
    std::vector<std::string> names = file.alsoNamed;
    names.push_back(file.name);
    for (const std::string& name : names) {
      const std::string problem = JournalNameProblem(name);
      if (!problem.empty()) throw std::runtime_error("cannot journal " + name + ": " + problem);
    }
    const std::unique_ptr<BinaryFile> bytes = disk_.OpenBinaryReadOnly(file.path);
    journal.files.push_back(JournalFile{file.name, file.alsoNamed, file.length,
                                        FileSha256(*bytes, file.length)});
    for (JournalRecord& record : records) journal.records.push_back(std::move(record));
  }
  return journal;
}

}  // namespace zw::preview
