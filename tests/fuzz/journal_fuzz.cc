// Fuzz target for the undo journal's reader and the restore behind it.
//
// Input: the bytes of a journal. It is read as zonewipe-restore reads it.
// Checked, aborting on any violation:
//   - no crash or sanitizer report; a journal is either refused with a
//     JournalError naming a line from 1 to the number of lines, or read;
//   - a journal that is read holds only names that stay inside the folder,
//     records of files its header lists, and fields inside those files'
//     lengths, in offset order, not overlapping, of 1 to 4 bytes each, with
//     as many disabled as original bytes;
//   - written out again, it reads back to the same text;
//   - restored (dry run, then for real) on files of the header's lengths
//     (up to 4 KiB, under every name) filled with a pattern: no file changes
//     its length, a dry run changes no byte and reports and ends as the
//     real run then does, and a real run changes only bytes inside the
//     fields of records (under any name of their file), to their original
//     bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "journal/journal_lines.h"
#include "journal/journal_name.h"
#include "journal/journal_reader.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "restore/restore.h"
#include "support/dry_run_wording.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"

namespace zw {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "journal_fuzz: invariant violated: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

void CheckJournal(const Journal& journal) {
  for (const JournalFile& file : journal.files) {
    Check(JournalNameProblem(file.name).empty(), "a name leading out of the folder");
    for (const std::string& other : file.alsoNamed)
      Check(JournalNameProblem(other).empty(), "a further name leading out of the folder");
  }
  for (const JournalRecord& record : journal.records) {
    const JournalFile* file = nullptr;
    for (const JournalFile& f : journal.files)
      if (f.name == record.file) file = &f;
    Check(file != nullptr, "a record of a file the header does not list");
    Check(record.offset >= 0 && record.offset < file->length, "a record outside its file");
    Check(!record.fields.empty(), "a record without fields");
    int64_t end = 0;
    for (const JournalField& field : record.fields) {
      Check(field.offset >= end, "fields out of order or overlapping");
      Check(!field.original.empty() && field.original.size() <= 4, "a field of 0 or over 4 bytes");
      Check(field.disabled.size() == field.original.size(), "sizes of a field differ");
      end = field.offset + static_cast<int64_t>(field.original.size());
      Check(end <= file->length, "a field outside its file");
    }
  }
}

void CheckRestore(const Journal& journal) {
  MemoryDisk disk;
  for (const JournalFile& file : journal.files) {
    if (file.length > 4096) return;
    std::string bytes(static_cast<size_t>(file.length), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 3);
    disk.files[file.name] = bytes;
    for (const std::string& other : file.alsoNamed) disk.files[other] = bytes;
  }
  const auto before = disk.files;
  MemoryOutput dry_out, out;
  Console dry_report(dry_out, kUnboundedWidth), report(out, kUnboundedWidth);
  const int dry = restore::RunRestore(journal, disk, {true}, dry_report);
  Check(dry == restore::kAllAsBefore || dry == restore::kRecordsLeft ||
            dry == restore::kFileDiffers,
        "a dry run's exit status");
  Check(disk.files == before, "a dry run wrote");
  Check(restore::RunRestore(journal, disk, {false}, report) == dry,
        "a dry run that ends otherwise than the restore");
  // The rewording goes by the report's words: where a name of the journal
  // holds some of them (a file named " restored, X"), it rewords the name
  // too, and the comparison says nothing.
  bool names_reword = DryRunWording(" " + journal.folder + " ") != " " + journal.folder + " ";
  for (const JournalFile& file : journal.files) {
    names_reword = names_reword || DryRunWording(" " + file.name + " ") != " " + file.name + " ";
    for (const std::string& other : file.alsoNamed)
      names_reword = names_reword || DryRunWording(" " + other + " ") != " " + other + " ";
  }
  Check(names_reword || DryRunWording(out.text) == dry_out.text,
        "a dry run that reports otherwise than the restore");
  // The memory disk gives each name a file of its own, as if the links
  // between them had been broken since the preview: the records of a file
  // are then restored under each of its names.
  std::map<std::string, std::string> first_name;
  for (const JournalFile& file : journal.files) {
    first_name[file.name] = file.name;
    for (const std::string& other : file.alsoNamed) first_name[other] = file.name;
  }
  for (const auto& [name, bytes] : disk.files) {
    const std::string& old = before.at(name);
    Check(bytes.size() == old.size(), "a file changed its length");
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == old[i]) continue;
      bool allowed = false;
      for (const JournalRecord& record : journal.records)
        for (const JournalField& field : record.fields)
          if (record.file == first_name[name] && static_cast<int64_t>(i) >= field.offset &&
              static_cast<int64_t>(i) < field.offset + static_cast<int64_t>(field.original.size()) &&
              static_cast<uint8_t>(bytes[i]) == field.original[i - static_cast<size_t>(field.offset)])
            allowed = true;
      Check(allowed, "a byte written outside a record's fields or not to its original");
    }
  }
}

}  // namespace
}  // namespace zw

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zw::Journal journal;
  try {
    journal = zw::ReadJournal(text);
  } catch (const zw::JournalError& error) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    zw::Check(error.line() >= 1 && error.line() <= lines, "an error on a line that is not there");
    return 0;
  }
  zw::CheckJournal(journal);
  const std::string again = zw::JournalText(journal);
  zw::Check(zw::JournalText(zw::ReadJournal(again)) == again, "a journal that does not read back");
  zw::CheckRestore(journal);
  return 0;
}
