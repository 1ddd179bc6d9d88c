// The preview's run: the whole run of `zonewipe /E` in a folder, simulated
// by zonewipe's own run loop and editors on a disk that never writes.
#ifndef ZONEWIPE_PREVIEW_PREVIEW_RUN_H_
#define ZONEWIPE_PREVIEW_PREVIEW_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bgl/record_observer.h"
#include "driver/program_state.h"
#include "driver/run_observer.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "preview/options.h"

namespace zw::preview {

// Hands every event of a run to two observers, the first first.
class BothObservers : public RunObserver, public RecordObserver {
 public:
  BothObservers(RunObserver& run1, RecordObserver& rec1, RunObserver& run2,
                RecordObserver& rec2)
      : run1_(run1), rec1_(rec1), run2_(run2), rec2_(rec2) {}
  void ZoneListBegin(const std::string& name) override;
  void Heading(int line, const std::string& text, bool utf8) override;
  void EntryBegin(int line, const std::string& text, bool utf8) override;
  void Rejected(const std::vector<std::string>& reasons) override;
  void Accepted(const ZoneEntry& zone) override;
  void Skipped() override;
  void FileBegin(const std::string& name) override;
  void FileEnd(const std::string& name, float count) override;
  void EntryEnd(float total) override;
  void RunEnd() override;
  void Met(const RecordMet& record) override;

 private:
  RunObserver& run1_;
  RecordObserver& rec1_;
  RunObserver& run2_;
  RecordObserver& rec2_;
};

// How the simulated run walks a file that several entries match: once for
// all of them (where that reads what the entries' own walks would), or
// once per entry, as zonewipe does.
enum class Walking { kOncePerFile, kOncePerEntry };

// The files of several entries, by how they were walked: once for all, or
// once per entry because one walk could not stand for the entries' own.
struct WalkCounts {
  int64_t once = 0;
  int64_t perEntry = 0;
};

// Runs every zone list of the disk's folder as `zonewipe /E` would, against
// `state` (its bands built and sceneryDir found by the caller): no output
// of zonewipe's own, no pause, no sound, no prompt; `disk`'s binary files
// are read, never written (their writes stay in memory, so a later entry
// sees what an earlier one disabled). The observers hear the run and every
// record its walks meet, or with `nearZoneOnly` only the disabled records
// and the records near each entry's zone, in the order of the run. Read
// failures throw PlatformError, at the point of the run where zonewipe's
// would fail. With `nearZoneOnly` and kOncePerFile a file that several
// entries match is walked once for all of them where that can stand for
// their own walks, and the observers hear, of the records that are neither
// disabled nor near misses, none.
WalkCounts SimulateRun(Disk& disk, ProgramState& state, RunObserver& run, RecordObserver& records,
                       bool nearZoneOnly, Walking walking = Walking::kOncePerFile);

// What a preview gave: the number of its notes, and a line for each output
// written, saying what it holds.
struct PreviewResult {
  int64_t notes = 0;
  std::vector<std::string> written;
  WalkCounts walks;
};

// The whole preview of the disk's folder: the text report on `report`, and
// the outputs the options ask for (their paths as the options give them,
// checked by RefusedOutput beforehand). Failures throw.
PreviewResult RunPreview(Disk& disk, Console& report, const Options& options,
                         Walking walking = Walking::kOncePerFile);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_PREVIEW_RUN_H_
