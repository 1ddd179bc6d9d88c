// Turns the run into the features of the GeoJSON and the map page: a zone
// for every accepted entry, handed over when the entry has run, and an
// object for every record of the entries' kinds that the walks of their
// files met (with --all-objects, of every kind in those files), handed over
// once the run is done and every object knows the entries that disabled it.
#ifndef ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_
#define ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bgl/record_observer.h"
#include "bgl/scenery_file.h"
#include "driver/run_observer.h"
#include "geo/coordinates.h"
#include "preview/preview_model.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

class FeatureCollector : public RunObserver, public RecordObserver {
 public:
  using ZoneSink = std::function<void(const ZoneFeature&)>;
  using ObjectSink = std::function<void(const ObjectFeature&)>;

  FeatureCollector(bool allObjects, ZoneSink zones) : all_(allObjects), zones_(std::move(zones)) {}

  void ZoneListBegin(const std::string& name) override;
  void EntryBegin(int line, const std::string& text, bool line_is_utf8) override;
  void Accepted(const ZoneEntry& zone) override;
  void FileBegin(const std::string& name) override;
  void FileEnd(const std::string& name, float count) override;
  void EntryEnd(float total) override;
  void Met(const RecordMet& record) override;
  // The coming entry's notes, handed over before its Accepted.
  void EntryNotes(const std::vector<Note>& notes) { notes_ = notes; }

  // With --all-objects, walks the sections of the matched files that no
  // entry walked (through `opener`, which reads them as they were before
  // the run); then hands every object over, in the order first met.
  void Finish(SceneryOpener& opener, const LatitudeBands& bands, const ObjectSink& objects);

 private:
  using Key = std::tuple<std::string, int64_t, int, int>;  // file, offset, level, kind
  void Keep(const std::string& file, const RecordMet& record, bool disabledHere);

  bool all_;
  ZoneSink zones_;
  std::string zoneList_;  // as shown
  int line_ = 0;
  std::string entryText_;
  ZoneEntry zone_;
  ZoneFeature feature_;
  std::vector<Note> notes_;  // the coming entry's
  std::string file_;  // the file being walked, as the search returned it
  bool inFile_ = false;
  // The sections (section, level) each matched file had walked.
  std::map<std::string, std::set<std::pair<SectionKind, int>>> walked_;
  std::map<Key, size_t> index_;
  std::vector<ObjectFeature> objects_;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_
