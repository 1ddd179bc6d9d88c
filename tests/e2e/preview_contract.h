// The preview's contract, checked end to end: what zonewipe-preview lists
// and counts for a folder is exactly what `zonewipe /E` then changes and
// counts in a copy of it, and the preview leaves the folder as it was.
#ifndef ZONEWIPE_TESTS_E2E_PREVIEW_CONTRACT_H_
#define ZONEWIPE_TESTS_E2E_PREVIEW_CONTRACT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace zw::e2e {

const char* PreviewBinary();

// zonewipe-preview with `args`, started in `cwd`.
ProcessResult RunPreview(const std::vector<std::string>& args, const std::string& cwd = "/");

// Every regular file below a folder: its bytes and modification time, by
// its path relative to the folder.
struct FileState {
  std::string bytes;
  int64_t mtimeNs = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};
using FolderState = std::map<std::string, FileState>;
FolderState SnapshotFolder(const std::string& dir);
// The same files with the same bytes and times; the differences named.
testing::AssertionResult SameFolder(const FolderState& after, const FolderState& before);

// A record the preview lists as disabled.
struct ListedRecord {
  std::string kind;  // as the report names it: "VOR", ..., "texture"
  int level = 0;     // cells
  int64_t offset = 0;
};
struct FileRun {
  std::string name;
  int64_t count = 0;
  std::vector<ListedRecord> disabled;  // the preview's only
};
struct EntryRun {
  std::vector<FileRun> files;
  int64_t total = 0;
};

// The entries that ran, from the preview's report and from zonewipe's
// transcript (its names cut to 12 characters and right-trimmed).
std::vector<EntryRun> ParsePreviewReport(const std::string& out);
std::vector<EntryRun> ParseZonewipeTranscript(const std::string& out);

// Previews `scratch`'s folder, checks that the preview succeeded and left
// every file as it was, runs `zonewipe /E` on a copy, and checks that every
// file's and entry's count is equal and that the copy's bytes are the
// originals with exactly the listed records disabled; and that the restore
// of the preview's undo journal takes the copy back to the originals, byte
// for byte, after a dry run that reports and ends as it. `entries`, when
// given, receives the preview's entries.
testing::AssertionResult PreviewKeepsItsContract(const Scratch& scratch,
                                                 std::vector<EntryRun>* entries = nullptr);

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_PREVIEW_CONTRACT_H_
