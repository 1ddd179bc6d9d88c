// The walks of one scenery file for all the entries of a run that match it:
// each section walked once, each record tested against the entries in run
// order (an earlier entry's disable changes the record before a later one
// sees it, as in the real run), and each entry's records gathered apart for
// the report, in the order its own walk would have met them. Where one walk
// cannot stand for one walk per entry (a byte a disable changed is one that
// some walk read at another step), the file is walked once per entry
// instead, as the real run walks it.
#ifndef ZONEWIPE_PREVIEW_ONE_WALK_H_
#define ZONEWIPE_PREVIEW_ONE_WALK_H_

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "bgl/record_observer.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "preview/near_miss.h"
#include "preview/zone_index.h"
#include "zonelist/zone_entry.h"

namespace zw::preview {

// An accepted entry as the walks test it.
struct WalkEntry {
  explicit WalkEntry(const ZoneEntry& entry);
  WalkEntry(const WalkEntry&) = delete;
  WalkEntry& operator=(const WalkEntry&) = delete;

  ZoneEntry zone;
  NearMisses nearMisses;
  ZoneEntry reach;  // holds the zone and its near misses
  ZoneThresholds thresholds;  // over zone
  ZoneThresholds area;        // over reach
};

// What one entry's walks of one file gave: the records the report needs
// (the disabled ones and the near misses, as met), the file's count, and
// the failure that ended the walks, if one did.
struct EntryWalk {
  std::vector<RecordMet> met;
  float count = 0;
  std::exception_ptr failure;
};

// The index of `entries`' zones and near-miss areas, by their place in it.
ZoneIndex IndexEntries(const std::vector<const WalkEntry*>& entries);

// Walks the file `name` once for all `entries` (in run order, `index` over
// them), each entry's walks into its EntryWalk. False, with `walks` left
// partly filled, when one walk cannot stand for one walk per entry, also
// when a walk failed: the caller then forgets the file's writes and walks it
// per entry.
bool WalkOnce(SceneryOpener& opener, const LatitudeBands& bands,
              const std::vector<const WalkEntry*>& entries, const ZoneIndex& index,
              const std::string& name, std::vector<EntryWalk>& walks);

// Walks the file `name` once per entry, as the real run does, until an
// entry's walks fail: that entry's failure is kept, and the entries after
// it are not walked.
void WalkPerEntry(SceneryOpener& opener, const LatitudeBands& bands,
                  const std::vector<const WalkEntry*>& entries, const std::string& name,
                  std::vector<EntryWalk>& walks);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ONE_WALK_H_
