// The section editors as the run loop calls them, so that the call order can
// be tested without scenery files.
#ifndef ZONEWIPE_DRIVER_SECTION_EDITORS_H_
#define ZONEWIPE_DRIVER_SECTION_EDITORS_H_

#include <optional>
#include <string>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"

namespace zw {

class SectionEditors {
 public:
  virtual ~SectionEditors() = default;
  // Called once an entry is accepted and its corners ordered, before its
  // first file.
  virtual void BeginEntry(const ZoneEntry& /*zone*/) {}
  // Edits one section of the file `name`; `level` is the texture grid's (1
  // to kTexLevels), else 0.
  virtual void Edit(SectionKind section, const std::string& name, int level) = 0;
  // Called after the last editor call on a file.
  virtual void EndFile() {}
};

// The real editors on the files `opener` opens, against the zone entry of
// the last BeginEntry, counting into `fileDeletedCount`, and telling
// `observer` (if any) of every record they meet.
class BglSectionEditors : public SectionEditors {
 public:
  BglSectionEditors(SceneryOpener& opener, const LatitudeBands& bands, float& fileDeletedCount,
                    RecordObserver* observer = nullptr)
      : opener_(opener), bands_(bands), count_(fileDeletedCount), observer_(observer) {}
  void BeginEntry(const ZoneEntry& zone) override;
  void Edit(SectionKind section, const std::string& name, int level) override;
  void EndFile() override { opener_.LetGo(); }
  // From now on the observer hears only of the records and cells `area` may
  // hold (and of the cells without a place and the disabled records); null:
  // of all.
  void ObserveOnly(const ZoneThresholds* area) { area_ = area; }
  // From now on the texture walks also take the rows that `rows` may hold,
  // for the observer to hear of their cells (EditorContext::heardRows).
  void HearRows(const ZoneThresholds* rows) { heardRows_ = rows; }

 private:
  SceneryOpener& opener_;
  const LatitudeBands& bands_;
  float& count_;
  RecordObserver* observer_;
  const ZoneThresholds* area_ = nullptr;
  const ZoneThresholds* heardRows_ = nullptr;
  // The current entry, and its zone test built once for all its files.
  std::optional<ZoneEntry> zone_;
  std::optional<ZoneThresholds> thresholds_;
};

// Calls the editors the entry's kinds ask for, in the call order
// (ForEachEditorCall), then ends the file.
void CallEditors(const ZoneEntry& zone, SectionEditors& editors, const std::string& name);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_SECTION_EDITORS_H_
