/*
 * Runs the preview and the real zonewipe on the same scenery and holds each against the other.
 * Both reports are parsed into the same entry and file structures, so counts compare field by
 * field; the records the preview lists are also applied to the original bytes, which predicts what
 * zonewipe must leave in a copy. Order matters: the snapshot comes before the preview, the copy
 * before zonewipe runs, and the dry run before the restore. Only the copy is handed to zonewipe
 * and to the restore, so the scratch folder stays the reference throughout.
 */
#include "preview_contract.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "../support/dry_run_wording.h"

namespace zw::e2e {

namespace fs = std::filesystem;

const char* PreviewBinary() { return ZONEWIPE_PREVIEW_BINARY; }

ProcessResult RunPreview(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> argv = {PreviewBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, cwd, std::nullopt);
}

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 0x7F become where char is signed.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The size is tested first because size() - 4 would wrap around for a shorter name. "a.bgl" gives
// ".BGL" and matches; so does a name that is only ".bgl".
bool EndsWithBgl(const std::string& name) {
  return name.size() >= 4 && Upper(name.substr(name.size() - 4)) == ".BGL";
}

// The folder the run takes its scenery files from, relative to `dir`:
// "" when `dir` holds a BGL file, else its scenery subfolder.
std::string SceneryFolder(const std::string& dir) {
  std::string sub;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && EndsWithBgl(name)) return "";
    // The search goes on after a match, since directory order is unspecified and a BGL file met
    // later still wins over the subfolder. The name is kept as spelt on disk, because it becomes
    // part of a path.
    if (e.is_directory() && Upper(name) == "SCENERY") sub = name + "/";
  }
  return sub;
}

// Disables a listed record in `bytes` the way zonewipe does: its position
// fields zero, a cell moved to the column at 180 degrees; nothing outside
// the file.
void Disable(std::string& bytes, const ListedRecord& r) {
  // The bound is checked for each byte, so a record cut off by the end of the file is still
  // cleared as far as it goes. A VOR at 92 in a file of 100 bytes asks for bytes 97 to 102, and 97
  // to 99 are written.
  auto put = [&](int64_t at, uint8_t value) {
    if (at >= 0 && at < static_cast<int64_t>(bytes.size())) bytes[at] = static_cast<char>(value);
  };
  auto zero = [&](int64_t at, int n) {
    for (int i = 0; i < n; ++i) put(at + i, 0);
  };
  const int64_t at = r.offset;
  if (r.kind == "VOR") {
    zero(at + 5, 6);
  } else if (r.kind == "ILS") {
    zero(at + 5, 6);
    // An ILS holds two positions, and both must be cleared.
    zero(at + 44, 6);
  } else if (r.kind == "NDB") {
    zero(at + 4, 6);
  } else if (r.kind == "marker") {
    zero(at + 2, 6);
  } else if (r.kind == "COM") {
    zero(at + 3, 6);
  } else if (r.kind == "scenery") {
    zero(at + 1, 8);
  } else if (r.kind == "texture") {
    // The column doubles with each level and is stored low byte first: level 1 gives 128, bytes
    // 0x80 0x00; level 3 gives 512, bytes 0x00 0x02.
    const int column = 128 << (r.level - 1);
    put(at + 1, static_cast<uint8_t>(column & 0xFF));
    put(at + 2, static_cast<uint8_t>(column >> 8));
  } else {
    // Marks the test as failed but does not stop it; the bytes stay unchanged for this record.
    ADD_FAILURE() << "unknown kind " << r.kind;
  }
}

std::string Describe(const std::vector<EntryRun>& entries) {
  std::ostringstream s;
  for (size_t i = 0; i < entries.size(); ++i) {
    s << "entry " << i + 1 << " (total " << entries[i].total << "):";
    for (const FileRun& f : entries[i].files) s << " " << f.name << "=" << f.count;
    s << "\n";
  }
  return s.str();
}

}  // namespace

// Links to directories are not followed, but a link to a regular file is recorded with its
// target's bytes and time. A file whose bytes cannot be read is kept with empty bytes, so its name
// and time still take part in a comparison.
FolderState SnapshotFolder(const std::string& dir) {
  FolderState state;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    struct stat st;
    const std::string path = e.path().string();
    if (stat(path.c_str(), &st) != 0) continue;
    // Seconds and nanoseconds are joined into one number, so that a rewrite within the same second
    // still shows: 2 s and 5 ns become 2000000005.
    state[fs::relative(e.path(), dir).string()] =
        FileState{ReadWholeFile(path).value_or(""), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return state;
}

// At most one difference is named for each file, the bytes before the time: a file with both
// changed is reported for its bytes.
testing::AssertionResult SameFolder(const FolderState& after, const FolderState& before) {
  if (after == before) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const auto& [name, state] : before) {
    auto it = after.find(name);
    if (it == after.end()) {
      failure << name << " is gone; ";
    } else if (it->second.bytes != state.bytes) {
      failure << name << " changed its bytes; ";
    } else if (it->second.mtimeNs != state.mtimeNs) {
      failure << name << " changed its modification time; ";
    }
  }
  for (const auto& entry : after)
    if (!before.count(entry.first)) failure << entry.first << " is new; ";
  return failure;
}

// Reads the report line by line into one open entry, which joins the result only when its total
// line comes. Lines that match no pattern are skipped, so headings and notes do no harm.
std::vector<EntryRun> ParsePreviewReport(const std::string& out) {
  static const std::regex file_line(R"(^  (\S+)$)");
  static const std::regex count_line(R"(^  (\S+):\s+(?:no objects|(\d+) objects?) disabled$)");
  static const std::regex total_line(R"(^  entry total:\s+(?:no objects|(\d+) objects?) disabled$)");
  // An object takes two lines: its kind and position, then (further in)
  // its decimal degrees and its record's offset.
  static const std::regex record_line(R"(^    disabled (\S+)(?: L(\d))?.*$)");
  static const std::regex place_line(R"(^ {13} *\S+ +\S+  at offset (\d+)$)");
  std::vector<EntryRun> entries;
  EntryRun entry;
  std::optional<ListedRecord> pending;  // a disabled record's first line
  std::smatch m;
  for (const std::string& line : SplitLines(out)) {
    // A pending record claims the next line whatever it holds, and is stored only once its offset
    // is known. files.back() exists here, because a record becomes pending only inside a file.
    if (pending) {
      if (std::regex_match(line, m, place_line)) {
        pending->offset = std::stoll(m[1]);
        entry.files.back().disabled.push_back(*pending);
      } else {
        ADD_FAILURE() << "a disabled record's line without its offset after it: " << line;
      }
      pending.reset();
      continue;
    }
    if (std::regex_match(line, m, total_line)) {
      // "no objects" leaves the number's group unmatched, which means 0.
      entry.total = m[1].matched ? std::stoll(m[1]) : 0;
      entries.push_back(entry);
      entry = EntryRun{};
    } else if (std::regex_match(line, m, count_line)) {
      // A count must name the file begun last; otherwise it would be credited to the wrong one.
      if (entry.files.empty() || entry.files.back().name != m[1]) {
        ADD_FAILURE() << "count of a file that did not begin: " << line;
        continue;
      }
      entry.files.back().count = m[2].matched ? std::stoll(m[2]) : 0;
    } else if (std::regex_match(line, m, file_line)) {
      // -1 marks a file whose count line has not come. It can never equal a transcript count,
      // which is 0 or more, so a missing line fails the comparison.
      entry.files.push_back(FileRun{m[1], -1, {}});
    } else if (std::regex_match(line, m, record_line)) {
      if (entry.files.empty()) {
        ADD_FAILURE() << "record outside a file: " << line;
        continue;
      }
      // The level stays 0 for a record without an "L" part, and the offset is a placeholder until
      // the next line is read.
      pending = ListedRecord{m[1], m[2].matched ? std::stoi(m[2]) : 0, 0};
    }
  }
  if (pending) ADD_FAILURE() << "the report ends after a disabled record's first line";
  return entries;
}

// "processing..." opens an entry, and file lines before the first one are ignored. A name takes a
// fixed column of 12 characters, so "A.BGL" arrives padded and is trimmed.
std::vector<EntryRun> ParseZonewipeTranscript(const std::string& out) {
  static const std::regex file_line(R"(^(.{12}) - +(?:no objects found|(\d+) objects? deleted)$)");
  std::vector<EntryRun> entries;
  std::smatch m;
  for (const std::string& raw : SplitLines(out)) {
    const std::string line = RightTrim(raw);
    if (line == "processing...") {
      entries.emplace_back();
    } else if (std::regex_match(line, m, file_line) && !entries.empty()) {
      const int64_t count = m[2].matched ? std::stoll(m[2]) : 0;
      entries.back().files.push_back(FileRun{RightTrim(m[1].str()), count, {}});
      // The total is added up here, whereas the preview's is read from its own total line;
      // comparing the two therefore also checks the preview's sum.
      entries.back().total += count;
    }
  }
  return entries;
}

testing::AssertionResult PreviewKeepsItsContract(const Scratch& scratch,
                                                 std::vector<EntryRun>* entries) {
  const FolderState before = SnapshotFolder(scratch.dir());
  // The journal must lie outside the previewed folder, or the later snapshot would show it as a
  // new file.
  const std::string journal = scratch.control_dir() + "/undo.jsonl";
  const ProcessResult preview = RunPreview({"--journal", journal, scratch.dir()});
  // Standard error must begin with the journal line and hold exactly one newline, so any further
  // message fails the check.
  if (preview.timed_out || preview.exit_code != 0 ||
      preview.err.rfind("journal written: " + journal + " (", 0) != 0 ||
      std::count(preview.err.begin(), preview.err.end(), '\n') != 1)
    return testing::AssertionFailure() << "the preview failed (" << preview.exit_code
                                       << "): " << preview.err;
  // The line counts the journal's records (a line each after the header).
  const std::string journal_text = ReadWholeFile(journal).value_or("");
  // A journal of 17 lines holds 16 records. An unreadable or empty one gives -1, which the message
  // check below then rejects.
  const auto records = std::count(journal_text.begin(), journal_text.end(), '\n') - 1;
  if (preview.err.find(" (" + std::to_string(records) + (records == 1 ? " record in " : " records in ")) ==
      std::string::npos)
    return testing::AssertionFailure() << "the journal holds " << records << " records: " << preview.err;
  if (testing::AssertionResult same = SameFolder(SnapshotFolder(scratch.dir()), before); !same)
    return testing::AssertionFailure() << "the preview changed the folder: " << same.message();

  // cp -a keeps hard links, so two names of one file share an inode in the copy too; the
  // comparison by inode below depends on it.
  Scratch copy;
  const ProcessResult cp =
      RunProcess({"cp", "-a", scratch.dir() + "/.", copy.dir()}, "/", std::nullopt);
  if (cp.exit_code != 0) return testing::AssertionFailure() << "cp: " << cp.err;
  const ProcessResult run = RunZonewipe(copy, {"/E"});
  if (run.timed_out || run.exit_code != 0)
    return testing::AssertionFailure() << "zonewipe failed: " << run.err;

  const std::vector<EntryRun> listed = ParsePreviewReport(preview.out);
  const std::vector<EntryRun> counted = ParseZonewipeTranscript(run.out);
  // Handed over before the comparison, so the caller has the entries even when the counts differ.
  if (entries) *entries = listed;
  // Sizes are compared before any indexing, and the loops stop at the first difference, so neither
  // list is read past its end.
  bool same_counts = listed.size() == counted.size();
  for (size_t i = 0; same_counts && i < listed.size(); ++i) {
    same_counts = listed[i].total == counted[i].total &&
                  listed[i].files.size() == counted[i].files.size();
    for (size_t j = 0; same_counts && j < listed[i].files.size(); ++j) {
      const FileRun& p = listed[i].files[j];
      const FileRun& z = counted[i].files[j];
      // The preview gives full names, so they are cut to the transcript's 12 characters. The last
      // condition holds the preview's count against the records it listed itself.
      same_counts = p.name.substr(0, 12) == z.name && p.count == z.count &&
                    p.count == static_cast<int64_t>(p.disabled.size());
    }
  }
  if (!same_counts)
    return testing::AssertionFailure() << "counts differ\npreview:\n"
                                       << Describe(listed) << "zonewipe:\n"
                                       << Describe(counted) << "preview report:\n"
                                       << preview.out;

  // The originals with the listed records disabled, by file (inode): two
  // names of one file are one file.
  const std::string scenery = SceneryFolder(copy.dir());
  std::map<ino_t, std::string> expected;
  std::map<ino_t, std::string> path_of;
  auto inode = [&](const std::string& relative) {
    struct stat st;
    return stat(copy.Path(relative).c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  // With A.BGL and Z.BGL linked, the first name in sorted order supplies the bytes, and records
  // listed under either name are applied to that one string.
  for (const auto& [name, state] : before) {
    const ino_t i = inode(name);
    if (!expected.count(i)) {
      expected[i] = state.bytes;
      path_of[i] = name;
    }
  }
  // Disabling a record twice changes nothing more, since the values written depend only on its
  // kind, level and offset. A record listed by two entries or under two names is therefore no
  // problem.
  for (const EntryRun& e : listed)
    for (const FileRun& f : e.files)
      for (const ListedRecord& r : f.disabled) Disable(expected[inode(scenery + f.name)], r);
  // Files without a listed record are compared as well, so a stray change anywhere in the original
  // files is caught.
  for (const auto& [i, bytes] : expected) {
    const std::string actual = ReadWholeFile(copy.Path(path_of[i])).value_or("");
    if (actual == bytes) continue;
    // If one content is the beginning of the other, this ends at the shorter length.
    size_t at = 0;
    while (at < actual.size() && at < bytes.size() && actual[at] == bytes[at]) ++at;
    return testing::AssertionFailure()
           << path_of[i] << ": zonewipe's bytes differ from the preview's listing first at offset "
           << at << "\npreview report:\n"
           << preview.out;
  }

  // The preview's journal takes the copy back to the originals, as its dry
  // run first says, in its own words.
  const ProcessResult dry =
      RunProcess({ZONEWIPE_RESTORE_BINARY, "--dry-run", journal, copy.dir()}, "/", std::nullopt);
  // Runs after the dry run, which has to see the copy in the state this restore starts from.
  const ProcessResult restore =
      RunProcess({ZONEWIPE_RESTORE_BINARY, journal, copy.dir()}, "/", std::nullopt);
  if (restore.timed_out || restore.exit_code != 0)
    return testing::AssertionFailure() << "the restore failed (" << restore.exit_code
                                       << "): " << restore.err << restore.out;
  if (dry.exit_code != restore.exit_code || dry.out != DryRunWording(restore.out))
    return testing::AssertionFailure() << "the dry run (" << dry.exit_code
                                       << ") says otherwise than the restore:\n"
                                       << dry.out << "the restore:\n"
                                       << restore.out;
  // Every name from the snapshot is checked, linked ones included, but only for bytes:
  // modification times are not compared.
  for (const auto& [name, state] : before) {
    if (ReadWholeFile(copy.Path(name)).value_or("") != state.bytes)
      return testing::AssertionFailure() << name << ": not restored to its bytes before the run\n"
                                         << restore.out;
  }
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
