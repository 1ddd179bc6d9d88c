// The six section editors: each is its section's walk with the visitor that
// disables and counts. Each opens the named scenery file through the opener
// (which may go on with the open file of the call before, on the same file),
// walks its section, disables the objects inside the zone (position fields
// zeroed, or a grid cell moved to the 180-degree column), adds 1 to
// fileDeletedCount for each, and lets the file go on every way out. None
// prints anything.
#ifndef ZONEWIPE_BGL_EDITORS_H_
#define ZONEWIPE_BGL_EDITORS_H_

#include <optional>
#include <string>

#include "bgl/record_observer.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"

namespace zw {

struct EditorContext {
  SceneryOpener& opener;
  const ZoneEntry& zone;
  const LatitudeBands& bands;
  float& fileDeletedCount;
  // The entry's zone test, built once per entry by the caller; when null,
  // each editor call builds its own.
  const ZoneThresholds* thresholds = nullptr;
  // Told of every record the walks meet, after the decision; none by default.
  RecordObserver* observer = nullptr;
  // When set, the observer is told only of the records and cells this zone
  // test may hold, of the cells without a place and of the disabled
  // records; the others are not even described, which spares an observer
  // that wants only the records near the zone the cost of hearing of every
  // record of a large file.
  const ZoneThresholds* observedArea = nullptr;
  // When set, with an observer, the texture walks also take the rows
  // outside the zone whose latitude this zone test may hold, so that the
  // observer hears of their cells (which stay). zonewipe walks no such row:
  // they count nothing against the walk's work bound.
  const ZoneThresholds* heardRows = nullptr;
};

// The zone test of an editor call: the context's, or one built for it.
class CallThresholds {
 public:
  explicit CallThresholds(const EditorContext& ctx) {
    if (ctx.thresholds) {
      thresholds_ = ctx.thresholds;
    } else {
      thresholds_ = &own_.emplace(ctx.zone);
    }
  }
  const ZoneThresholds& get() const { return *thresholds_; }

 private:
  std::optional<ZoneThresholds> own_;
  const ZoneThresholds* thresholds_;
};

// The editor of `section`; `level` is the texture grid's (1 to kTexLevels),
// 0 for the others, as ForEachEditorCall gives it.
void EditSection(EditorContext& ctx, SectionKind section, const std::string& name, int level);

void EditComSection(EditorContext& ctx, const std::string& name);
void EditSceneSection(EditorContext& ctx, const std::string& name);
void EditNdbSection(EditorContext& ctx, const std::string& name);
void EditMarkerSection(EditorContext& ctx, const std::string& name);
void EditVorIlsSection(EditorContext& ctx, const std::string& name);
// Past the work bound of its walk (a directory that keeps sending it back
// over one run) it throws PlatformError naming the file; the cells it
// disabled before stay disabled.
void EditTexSection(EditorContext& ctx, const std::string& name, int level);


}  // namespace zw

#endif  // ZONEWIPE_BGL_EDITORS_H_
