// The preview's text report: per zone list its headings and entries, for an
// accepted entry its zone in words and, per matched scenery file, every
// object the run would disable and the near misses it would keep, with the
// file's count and the entry's total as zonewipe counts them; then a closing
// summary.
#ifndef ZONEWIPE_PREVIEW_TEXT_REPORT_H_
#define ZONEWIPE_PREVIEW_TEXT_REPORT_H_

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bgl/record_observer.h"
#include "geo/coordinates.h"
#include "driver/run_observer.h"
#include "platform/console.h"
#include "preview/near_miss.h"
#include "preview/note.h"
#include "zonelist/zone_entry.h"

namespace zw::preview {

// Decimal degrees to six places (as to_chars writes them, rounded half to
// even), right-aligned in 12 columns (wide enough for every 24-bit
// position).
std::string DecimalDegrees(double degrees);

class TextReport : public RunObserver, public RecordObserver {
 public:
  TextReport(Console& console, const LatitudeBands& bands)
      : console_(console), bands_(bands) {}

  // The first lines: the folder and where its scenery files are.
  void Begin(const std::string& folder, const std::string& sceneryDir);
  // The closing summary.
  void End();

  // The folder's notes, printed where the report stands (after Begin).
  void FolderNotes(const std::vector<Note>& notes);
  // An entry's notes, handed over before its Accepted, printed under its
  // zone.
  void EntryNotes(const std::vector<Note>& notes);

  void ZoneListBegin(const std::string& name) override;
  void Heading(int line, const std::string& text, bool line_is_utf8) override;
  void EntryBegin(int line, const std::string& text, bool line_is_utf8) override;
  void Rejected(const std::vector<std::string>& reasons) override;
  void Accepted(const ZoneEntry& zone) override;
  void FileBegin(const std::string& name) override;
  void FileEnd(const std::string& name, float count) override;
  void EntryEnd(float total) override;
  void Met(const RecordMet& record) override;

 private:
  struct Kept {
    RecordMet record;
    double outside;
  };
  void PrintObject(const RecordMet& record);
  void PrintPlace(const RecordMet& record);
  void PrintCount(float count);
  void PrintNotes(const std::vector<Note>& notes, int indent);

  Console& console_;
  const LatitudeBands& bands_;
  ZoneEntry zone_;
  std::optional<NearMisses> nearRule_;  // the current entry's
  bool named_[kObjectKinds] = {};       // its kinds
  bool inFile_ = false;
  // The near misses of the current file, each once.
  std::vector<Kept> kept_;
  FileNearMisses nearOnce_;

  int64_t zoneLists_ = 0, entries_ = 0, rejected_ = 0;
  int64_t disabled_ = 0, nearMisses_ = 0;
  // The names of the files in which something would be disabled.
  std::set<std::string> filesChanged_;
  // The coming entry's notes, and all notes printed.
  std::vector<Note> entryNotes_;
  int64_t notes_ = 0;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_TEXT_REPORT_H_
