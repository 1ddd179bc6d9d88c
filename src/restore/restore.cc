#include "restore/restore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "journal/file_hash.h"
#include "platform/console.h"
#include "platform/platform_error.h"
#include "platform/signal_hold.h"

namespace zw::restore {
namespace {

enum class Verdict { kRestored, kUntouched, kChanged };

struct Tally {
  int64_t restored = 0, untouched = 0, changed = 0, left = 0;
};

// A write the restore made (or, in a dry run, would make).
struct Patch {
  int64_t offset;
  std::vector<uint8_t> bytes;
};

std::string Shown(std::string_view text) { return ForeignText(text, IsValidUtf8(text)); }

std::string Plural(int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Bytes of a file that hold their original values now: the fields of the
// records restored or found untouched so far. A record whose fields share
// bytes with an earlier one (sections that overlap) finds those bytes
// already put back.
using Settled = std::set<int64_t>;

bool HoldsOriginal(const std::vector<uint8_t>& span, int64_t start, const JournalRecord& record) {
  for (const JournalField& field : record.fields)
    if (!std::equal(field.original.begin(), field.original.end(),
                    span.begin() + (field.offset - start)))
      return false;
  return true;
}

// Every byte holds what the run wrote, or its original value where an
// earlier record put it back.
bool HoldsDisabled(const std::vector<uint8_t>& span, int64_t start, const JournalRecord& record,
                   const Settled& settled) {
  for (const JournalField& field : record.fields) {
    for (size_t i = 0; i < field.original.size(); ++i) {
      const int64_t at = field.offset + static_cast<int64_t>(i);
      const uint8_t byte = span[static_cast<size_t>(at - start)];
      if (byte != field.disabled[i] && !(byte == field.original[i] && settled.count(at)))
        return false;
    }
  }
  return true;
}

void Settle(const JournalRecord& record, Settled& settled) {
  for (const JournalField& field : record.fields)
    for (size_t i = 0; i < field.original.size(); ++i)
      settled.insert(field.offset + static_cast<int64_t>(i));
}

// Reads the record's fields (and the bytes between them) and, when they hold
// what the run wrote, writes them back in one write: the original bytes in
// the fields, the bytes between as they were just read.
Verdict RestoreRecord(BinaryFile& file, const JournalRecord& record, bool dry_run,
                      Settled& settled, std::vector<Patch>& patches) {
  const int64_t start = record.fields.front().offset;
  const JournalField& last = record.fields.back();
  const int64_t end = last.offset + static_cast<int64_t>(last.original.size());
  std::vector<uint8_t> span(static_cast<size_t>(end - start));
  file.ReadAt(start, span.data(), span.size());
  if (HoldsOriginal(span, start, record)) {
    Settle(record, settled);
    return Verdict::kUntouched;
  }
  if (!HoldsDisabled(span, start, record, settled)) return Verdict::kChanged;
  const std::vector<uint8_t> standing = span;  // put back should the write fail partway
  for (const JournalField& field : record.fields)
    std::copy(field.original.begin(), field.original.end(), span.begin() + (field.offset - start));
  if (!dry_run) {
    // A signal that ends the program comes before or after the write, never
    // inside it.
    const SignalHold hold;
    file.WriteReplacing(start, span.data(), span.size(), ReplacedBuffer(start, standing.data()));
  }
  Settle(record, settled);
  patches.push_back(Patch{start, std::move(span)});
  return Verdict::kRestored;
}

// The file's hash as it now is, or (dry run) as it would be with `patches`.
std::string HashNow(BinaryFile& file, int64_t length, const std::vector<Patch>& patches,
                    bool dry_run) {
  if (!dry_run) return FileSha256(file, length);
  return FileSha256(file, length, [&](int64_t at, uint8_t* chunk, size_t n) {
    for (const Patch& patch : patches) {
      const int64_t from = std::max(at, patch.offset);
      const int64_t to = std::min<int64_t>(at + static_cast<int64_t>(n),
                                           patch.offset + static_cast<int64_t>(patch.bytes.size()));
      if (from < to)
        std::memcpy(chunk + (from - at), patch.bytes.data() + (from - patch.offset),
                    static_cast<size_t>(to - from));
    }
  });
}

class Report {
 public:
  Report(ConsoleOutput& out, bool colour) : out_(out), colour_(colour) {}

  void Line(const std::string& text, const char* colour = nullptr) {
    if (colour && colour_) {
      out_.Write(colour);
      out_.Write(text);
      out_.Write("\x1b[0m\n");
    } else {
      out_.Write(text);
      out_.Write("\n");
    }
  }
  void Flush() { out_.Flush(); }

  static constexpr const char* kGood = "\x1b[32m";
  static constexpr const char* kWarn = "\x1b[33m";
  static constexpr const char* kBad = "\x1b[31m";

 private:
  ConsoleOutput& out_;
  bool colour_;
};

void RestoreOneFile(const JournalFile& entry, const std::vector<const JournalRecord*>& records,
                    Disk& disk, const RestoreOptions& options, Report& report, Tally& total) {
  const std::string name = Shown(entry.name) + ": ";
  const int64_t count = static_cast<int64_t>(records.size());
  // The file is not touched; its records count as left.
  auto leave_alone = [&](const std::string& reason) {
    report.Line(name + "left alone, " + Plural(count, "record") + " not restored: " + reason,
                Report::kBad);
    total.left += count;
  };
  std::unique_ptr<BinaryFile> file;
  try {
    file = options.dryRun ? disk.OpenBinaryReadOnly(entry.name) : disk.OpenBinary(entry.name);
  } catch (const PlatformError& error) {
    leave_alone(Shown(error.what()));
    return;
  }
  const int64_t length = file->Length();
  if (length != entry.length) {
    leave_alone("its length is " + std::to_string(length) + " bytes, the journal's " +
                std::to_string(entry.length));
    return;
  }
  Tally tally;
  std::vector<Patch> patches;
  Settled settled;
  for (const JournalRecord* record : records) {
    switch (RestoreRecord(*file, *record, options.dryRun, settled, patches)) {
      case Verdict::kRestored: ++tally.restored; break;
      case Verdict::kUntouched: ++tally.untouched; break;
      case Verdict::kChanged:
        ++tally.changed;
        report.Line(name + record->kind + " record at offset " + std::to_string(record->offset) +
                        " (journal line " + std::to_string(record->line) +
                        ") holds neither its original nor its disabled bytes: changed since "
                        "the run, left as it is",
                    Report::kBad);
        break;
    }
  }
  const bool matches = HashNow(*file, length, patches, options.dryRun) == entry.sha256;
  const std::string counts =
      std::to_string(tally.restored) + (options.dryRun ? " to restore, " : " restored, ") +
      std::to_string(tally.untouched) + " untouched, " + std::to_string(tally.changed) +
      " changed; ";
  const char* verdict = options.dryRun
                            ? (matches ? "the file would match" : "the file would not match")
                            : (matches ? "the file matches" : "the file does not match");
  report.Line(name + counts + verdict + " its hash from before the run",
              matches ? Report::kGood : Report::kWarn);
  total.restored += tally.restored;
  total.untouched += tally.untouched;
  total.changed += tally.changed;
}

}  // namespace

int RunRestore(const Journal& journal, Disk& disk, const RestoreOptions& options,
               ConsoleOutput& out) {
  Report report(out, options.colour);
  std::map<std::string, std::vector<const JournalRecord*>> by_file;
  for (const JournalRecord& record : journal.records) by_file[record.file].push_back(&record);
  Tally total;
  for (const JournalFile& file : journal.files) {
    try {
      RestoreOneFile(file, by_file[file.name], disk, options, report, total);
    } catch (const PlatformError& error) {
      report.Line(Shown(file.name) + ": " + Shown(error.what()) +
                      "; the restore ends here (run it again to finish)",
                  Report::kBad);
      report.Flush();
      return 1;
    }
    report.Flush();
  }
  std::string line = "Total: " + std::to_string(total.restored) +
                     (options.dryRun ? " to restore, " : " restored, ") +
                     std::to_string(total.untouched) + " untouched, " +
                     std::to_string(total.changed) + " changed";
  if (total.left > 0) line += ", " + std::to_string(total.left) + " left in files not restored";
  if (options.dryRun) line += " (dry run: nothing written)";
  const bool clean = total.changed == 0 && total.left == 0;
  report.Line(line, clean ? Report::kGood : Report::kBad);
  report.Flush();
  return clean ? 0 : 1;
}

}  // namespace zw::restore
