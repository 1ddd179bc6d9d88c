// Every meeting of a walk with a record, kept in little room and handed back
// record by record, sorted by file and offset: up to a bound in memory, past
// it in sorted runs in a scratch file that are merged as they are read, so
// that the memory the preview needs does not grow with the number of
// records (the scratch file does, by sizeof(Meeting) a meeting).
#ifndef ZONEWIPE_PREVIEW_MET_RECORDS_H_
#define ZONEWIPE_PREVIEW_MET_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scratch_file.h"

namespace zw::preview {

// One meeting: which record (by its file's number, offset, level and kind),
// what it held then, and the entry that disabled it there or kept it as a
// near miss there, if one did.
struct Meeting {
  uint32_t file = 0;
  uint8_t kind = 0;  // an ObjectKind
  uint8_t recordKind = 0;
  uint8_t level = 0;
  uint8_t nearMiss = 0;  // 1: `entry` kept it as a near miss (at this position)
  int64_t offset = 0;
  double latitude = 0, longitude = 0;
  uint32_t entry = 0;  // 1 + the entry's number; 0 when neither
  int32_t positionFields[2] = {};  // RecordMet's, as the walk read them
  uint32_t unused = 0;
};

class MetRecords {
 public:
  // Meetings kept in memory before they go to the scratch file, made in
  // `scratch_folder` ("" for the system's temporary folder) when needed.
  explicit MetRecords(std::string scratch_folder, size_t in_memory = size_t{1} << 18);

  void Add(const Meeting& meeting);

  // Calls `record` once per record, with its meetings in the order they
  // were added, the records by file number, offset, level and kind. May be
  // called more than once; Add may not follow.
  using RecordSink = std::function<void(const Meeting* meetings, size_t count)>;
  void ForEachRecord(const RecordSink& record);

  // How many runs went to the scratch file (0: all in memory).
  size_t runs() const { return runs_.size(); }

 private:
  void SortChunk();
  void WriteRun();

  std::string scratchFolder_;
  size_t inMemory_;
  std::vector<Meeting> chunk_;
  bool sorted_ = false;
  std::unique_ptr<ScratchFile> scratch_;
  struct Run {
    int64_t begin = 0;  // in meetings
    int64_t count = 0;
  };
  std::vector<Run> runs_;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_MET_RECORDS_H_
