#include "restore/restore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "bgl/overlay_scenery_file.h"
#include "journal/file_hash.h"
#include "platform/console.h"
#include "platform/platform_error.h"

namespace zw::restore {
namespace {

using Record = HeldRecord;

enum class Verdict { kRestored, kUntouched, kChanged };

// How a file, opened by one of its names, ended.
enum class Outcome { kMatches, kDiffers, kOtherLength };

struct Tally {
  int64_t restored = 0, untouched = 0, changed = 0, left = 0;
  int64_t differing = 0;  // files that do not hash as before the run
};

std::string Shown(std::string_view text) { return ForeignText(text, IsValidUtf8(text)); }
// A journal's file name, with this system's separator.
std::string ShownName(std::string_view name) { return Shown(ShownPath(name)); }

std::string Plural(int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

constexpr const char* kWhatToDo =
    "restore it from your backup, and next time preview again just before the run";

// The records of one file whose bytes may be shared with another's (the
// sections of a crafted file that overlap), and the bytes of those that
// hold their original values now: those of the records restored or found
// untouched so far. A record whose fields share bytes with an earlier one
// finds those bytes already put back. Only records that lie over another
// are followed byte by byte, so a file of a million records apart costs
// nothing here.
class SharedBytes {
 public:
  SharedBytes(const HeldJournal& journal, std::span<const uint32_t> numbers)
      : shares_(numbers.size(), false) {
    // Records by where they begin; a run of records each beginning before
    // the end of one before it shares bytes, perhaps.
    std::vector<std::pair<int64_t, uint32_t>> spans;  // begin, place in `numbers`
    std::vector<int64_t> ends(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
      const Record record = journal.Get(numbers[i]);
      spans.emplace_back(record.begin(), static_cast<uint32_t>(i));
      ends[i] = record.end();
    }
    std::sort(spans.begin(), spans.end());
    size_t run = 0;
    int64_t end = INT64_MIN;
    for (size_t i = 0; i <= spans.size(); ++i) {
      if (i == spans.size() || spans[i].first >= end) {
        if (i - run > 1)
          for (size_t k = run; k < i; ++k) shares_[spans[k].second] = true;
        run = i;
      }
      if (i < spans.size()) end = std::max(end, ends[spans[i].second]);
    }
  }

  // Whether the record at place `i` of the file's records may share bytes.
  bool Shares(size_t i) const { return shares_[i]; }
  bool Settled(int64_t at) const { return settled_.count(at) != 0; }
  void Settle(const Record& record) {
    for (size_t f = 0; f < record.fieldCount; ++f)
      for (size_t b = 0; b < record.fields[f].size; ++b)
        settled_.insert(record.fields[f].offset + static_cast<int64_t>(b));
  }

 private:
  std::vector<bool> shares_;
  std::set<int64_t> settled_;
};

bool HoldsOriginal(const std::vector<uint8_t>& span, const Record& record) {
  for (size_t f = 0; f < record.fieldCount; ++f) {
    const HeldField& field = record.fields[f];
    if (!std::equal(field.original, field.original + field.size,
                    span.begin() + (field.offset - record.begin())))
      return false;
  }
  return true;
}

// Every byte holds what the run wrote, or its original value where an
// earlier record put it back (`shared`: the record may share bytes).
bool HoldsDisabled(const std::vector<uint8_t>& span, const Record& record,
                   const SharedBytes* shared) {
  for (size_t f = 0; f < record.fieldCount; ++f) {
    const HeldField& field = record.fields[f];
    for (size_t i = 0; i < field.size; ++i) {
      const int64_t at = field.offset + static_cast<int64_t>(i);
      const uint8_t byte = span[static_cast<size_t>(at - record.begin())];
      if (byte != field.disabled[i] &&
          !(shared && byte == field.original[i] && shared->Settled(at)))
        return false;
    }
  }
  return true;
}

// Reads the record's fields (and the bytes between them) and, when they hold
// what the run wrote, writes them back in one write: the original bytes in
// the fields, the bytes between as they were just read.
Verdict RestoreRecord(BinaryFile& file, const Record& record, SharedBytes* shared,
                      std::vector<uint8_t>& span, std::vector<uint8_t>& standing) {
  const int64_t start = record.begin();
  span.resize(static_cast<size_t>(record.end() - start));
  file.ReadAt(start, span.data(), span.size());
  if (HoldsOriginal(span, record)) {
    if (shared) shared->Settle(record);
    return Verdict::kUntouched;
  }
  if (!HoldsDisabled(span, record, shared)) return Verdict::kChanged;
  standing.assign(span.begin(), span.end());  // put back should the write fail partway
  for (size_t f = 0; f < record.fieldCount; ++f) {
    const HeldField& field = record.fields[f];
    std::copy(field.original, field.original + field.size, span.begin() + (field.offset - start));
  }
  // The disk's write guard keeps a stop of the program out of the write.
  file.WriteReplacing(start, span.data(), span.size(), ReplacedBuffer(start, standing.data()));
  if (shared) shared->Settle(record);
  return Verdict::kRestored;
}

// The colours of the report's lines: a record or file as before the run,
// one to look at, one left as it is.
constexpr int kGood = kGreen;
constexpr int kWarn = kBrown;
constexpr int kBad = kRed;

class Restorer {
 public:
  Restorer(const HeldJournal& journal, Disk& disk, const RestoreOptions& options, Console& report)
      : journal_(journal), disk_(disk), options_(options), report_(report) {}

  // Every name of the header's file `f`, first or further. False when a
  // read or write failed: the restore ends there.
  bool Entry(size_t f) {
    const JournalFiles& files = journal_.header().files;
    // The names opened so far, each with its file and how that ended.
    struct Met {
      std::string_view name;
      FileIdentity identity;
      Outcome outcome;
    };
    std::vector<Met> met;
    for (size_t k = 0; k < files.NameCount(f); ++k) {
      const std::string name(files.Name(f, k));
      const std::string shown = ShownName(name) + ": ";
      std::unique_ptr<BinaryFile> file;
      FileIdentity identity;
      try {
        file = disk_.OpenBinary(name);
        identity = disk_.Identity(name);
      } catch (const PlatformError& error) {
        LeaveAlone(shown, f, Shown(error.what()));
        continue;
      }
      if (k > 0) {
        const auto same = std::find_if(met.begin(), met.end(),
                                       [&](const Met& m) { return m.identity == identity; });
        if (same != met.end()) {
          report_.PrintColorLine(shown + "another name of " + ShownName(same->name) +
                                     " (the same file, which holds its records); " +
                                     OutcomeText(same->outcome),
                                 same->outcome == Outcome::kMatches ? kGood : kWarn);
          continue;
        }
        if (!met.empty())
          report_.PrintColorLine(
              shown + "no longer the same file as " + ShownName(met.front().name) +
                  " (the link between them was broken since the preview, by a copy or "
                  "a rename, say): its records are taken up in it on their own",
              kWarn);
      }
      // A dry run's writes go to memory, kept by file for every later name
      // of it.
      if (options_.dryRun) file = OverlayFile(std::move(file), overlays_[identity]);
      try {
        met.push_back(Met{files.Name(f, k), identity, RestoreFile(*file, shown, f)});
      } catch (const PlatformError& error) {
        report_.PrintColorLine(
            shown + Shown(error.what()) + "; the restore ends here (run it again to finish)", kBad);
        return false;
      }
      report_.Flush();
    }
    return true;
  }

  const Tally& total() const { return total_; }

 private:
  // The file is not touched; its records count as left.
  void LeaveAlone(const std::string& shown, size_t f, const std::string& reason) {
    const int64_t count = static_cast<int64_t>(journal_.RecordsOf(f).size());
    report_.PrintColorLine(
        shown + "left alone, " + Plural(count, "record") + " not restored: " + reason, kBad);
    total_.left += count;
  }

  std::string OutcomeText(Outcome outcome) const {
    switch (outcome) {
      case Outcome::kMatches:
        return options_.dryRun ? "the file would match its hash from before the run"
                               : "the file matches its hash from before the run";
      case Outcome::kDiffers:
        return options_.dryRun ? "the file would not match its hash from before the run"
                               : "the file does not match its hash from before the run";
      case Outcome::kOtherLength: break;
    }
    return "left alone with it, its length is not the journal's";
  }

  Outcome RestoreFile(BinaryFile& file, const std::string& shown, size_t f) {
    const JournalFiles& files = journal_.header().files;
    const std::span<const uint32_t> numbers = journal_.RecordsOf(f);
    const int64_t length = file.Length();
    if (length != files.Length(f)) {
      LeaveAlone(shown, f,
                 "its length is " + std::to_string(length) + " bytes, the journal's " +
                     std::to_string(files.Length(f)));
      report_.PrintColorLine(
          shown + "most likely the file was replaced or edited since the preview; " + kWhatToDo,
          kWarn);
      ++total_.differing;
      return Outcome::kOtherLength;
    }
    Tally tally;
    SharedBytes shared(journal_, numbers);
    std::vector<uint8_t> span, standing;
    for (size_t i = 0; i < numbers.size(); ++i) {
      const Record record = journal_.Get(numbers[i]);
      switch (RestoreRecord(file, record, shared.Shares(i) ? &shared : nullptr, span, standing)) {
        case Verdict::kRestored: ++tally.restored; break;
        case Verdict::kUntouched: ++tally.untouched; break;
        case Verdict::kChanged:
          ++tally.changed;
          report_.PrintColorLine(
              shown + std::string(KindWordOf(record.kind).reportName) + " record at offset " +
                  std::to_string(record.offset) + " (journal line " + std::to_string(record.line) +
                  ") holds neither its original nor its disabled bytes: changed since "
                  "the run, left as it is",
              kBad);
          break;
      }
    }
    const Outcome outcome =
        FileSha256(file, length) == files.Sha256(f) ? Outcome::kMatches : Outcome::kDiffers;
    report_.PrintColorLine(shown + std::to_string(tally.restored) +
                               (options_.dryRun ? " to restore, " : " restored, ") +
                               std::to_string(tally.untouched) + " untouched, " +
                               std::to_string(tally.changed) + " changed; " + OutcomeText(outcome),
                           outcome == Outcome::kMatches ? kGood : kWarn);
    if (outcome == Outcome::kDiffers) {
      ++total_.differing;
      report_.PrintColorLine(
          shown +
              (tally.changed > 0 ? "most likely the file was edited since the run (the records "
                                   "changed above), or the zone lists changed between the preview "
                                   "and the run; "
                                 : "most likely the zone lists changed between the preview and the "
                                   "run (so the run disabled objects that the journal does not "
                                   "hold), or the file was edited since; ") +
              kWhatToDo,
          kWarn);
    }
    total_.restored += tally.restored;
    total_.untouched += tally.untouched;
    total_.changed += tally.changed;
    return outcome;
  }

  const HeldJournal& journal_;
  Disk& disk_;
  const RestoreOptions& options_;
  Console& report_;
  Tally total_;
  // A dry run's writes, by file.
  std::map<FileIdentity, ChangedBytes> overlays_;
};

int Status(const Tally& total) {
  if (total.differing > 0) return kFileDiffers;
  return total.changed == 0 && total.left == 0 ? kAllAsBefore : kRecordsLeft;
}

}  // namespace

int RunRestore(const HeldJournal& journal, Disk& disk, const RestoreOptions& options,
               Console& report) {
  Restorer restorer(journal, disk, options, report);
  for (size_t f = 0; f < journal.header().files.size(); ++f) {
    if (!restorer.Entry(f)) {
      report.Flush();
      return restorer.total().differing > 0 ? kFileDiffers : kRecordsLeft;
    }
    report.Flush();
  }
  const Tally& total = restorer.total();
  std::string line = "Total: " + std::to_string(total.restored) +
                     (options.dryRun ? " to restore, " : " restored, ") +
                     std::to_string(total.untouched) + " untouched, " +
                     std::to_string(total.changed) + " changed";
  if (total.left > 0) line += ", " + std::to_string(total.left) + " left in files not restored";
  if (total.differing > 0)
    line += "; " + Plural(total.differing, "file") +
            (options.dryRun ? " would not match" : total.differing == 1 ? " does not match" : " do not match") +
            (total.differing == 1 ? " its" : " their") + " hash from before the run";
  if (options.dryRun) line += " (dry run: nothing written)";
  const int status = Status(total);
  report.PrintColorLine(line, status == kAllAsBefore ? kGood : kBad);
  report.Flush();
  return status;
}

int RunRestore(const Journal& journal, Disk& disk, const RestoreOptions& options, Console& report) {
  return RunRestore(HeldJournal(journal), disk, options, report);
}

}  // namespace zw::restore
