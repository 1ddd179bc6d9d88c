// The undo journal of a previewed run: collects, from the records the
// simulated run disables, each changed field's bytes before the run and
// after it, and writes them as a journal.
//
// A file is known by its identity, not its name: two names of one file (a
// hard link) are one file that the run edits twice, so the journal holds
// its records once, under the first name the run met it by, with the other
// names listed beside it. Its bytes before the run are the first ones a
// field was seen with, its bytes after the run the last ones written, byte
// by byte, so that records whose fields share bytes agree.
#ifndef ZONEWIPE_PREVIEW_JOURNAL_WRITER_H_
#define ZONEWIPE_PREVIEW_JOURNAL_WRITER_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bgl/record_observer.h"
#include "driver/run_observer.h"
#include "journal/journal.h"
#include "platform/disk.h"

namespace zw::preview {

class JournalWriter : public RunObserver, public RecordObserver {
 public:
  // `disk` is the folder's disk, whose files are read (never written) for
  // their identity, length and hash; `scenery_dir` is where the run finds
  // them (empty: the folder itself; else its scenery subfolder's path with
  // a "/" at the end).
  JournalWriter(Disk& disk, std::string scenery_dir)
      : disk_(disk), sceneryDir_(std::move(scenery_dir)) {}

  // The run goes on in the file the search found as `name`.
  void FileBegin(const std::string& name) override;
  // A record of the current file.
  void Met(const RecordMet& record) override;

  // The journal of everything met so far: every file with a changed record
  // (hashed as it is on the disk, which the preview never changed), and
  // every record whose bytes after the run differ from those before it.
  Journal Build(const std::string& folder, const std::string& time);

 private:
  struct Record {
    ObjectKind kind;
    int recordKind = 0;
    int level = 0;
    int64_t offset = 0;
    double latitude = 0, longitude = 0;
    std::vector<std::pair<int64_t, int>> fields;  // offset, size
  };
  struct File {
    std::string path;
    std::string name;
    std::vector<std::string> alsoNamed;
    int64_t length = 0;
    // Changed bytes by offset: before the run, after the last write.
    std::map<int64_t, std::pair<uint8_t, uint8_t>> bytes;
    std::vector<Record> records;
    std::map<std::pair<int64_t, ObjectKind>, size_t> recordIndex;
  };

  Disk& disk_;
  std::string sceneryDir_;
  std::vector<File> files_;
  std::map<FileIdentity, size_t> fileIndex_;
  File* current_ = nullptr;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_JOURNAL_WRITER_H_
