// Turns the run into the features of the GeoJSON and the map page: a zone
// for every accepted entry, handed over when the entry has run, a rejected
// entry for every entry the parser refused, and an object for every record
// of the entries' kinds that the walks of their files met (with
// --all-objects, of every kind in those files), handed over once the run is
// done and every object knows the entries that disabled it and those that
// kept it as a near miss, by the text report's rule.
// The meetings wait in MetRecords, so the memory it takes does not grow
// with the number of objects.
#ifndef ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_
#define ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bgl/record_observer.h"
#include "bgl/scenery_file.h"
#include "driver/run_observer.h"
#include "geo/coordinates.h"
#include "preview/met_records.h"
#include "preview/near_miss.h"
#include "preview/preview_model.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

class FeatureCollector : public RunObserver, public RecordObserver {
 public:
  using ZoneSink = std::function<void(const ZoneFeature&)>;
  using ObjectSink = std::function<void(const ObjectFeature&)>;

  // `scratch_folder`: where MetRecords makes its scratch file, if it needs
  // one ("" for the system's temporary folder).
  FeatureCollector(bool allObjects, ZoneSink zones, std::string scratch_folder = "")
      : all_(allObjects), zones_(std::move(zones)), met_(std::move(scratch_folder)) {}

  void ZoneListBegin(const std::string& name) override;
  void EntryBegin(int line, const std::string& text, bool line_is_utf8) override;
  void Rejected(const std::vector<std::string>& reasons) override;
  void Accepted(const ZoneEntry& zone) override;
  void FileBegin(const std::string& name) override;
  void FileEnd(const std::string& name, float count) override;
  void EntryEnd(float total) override;
  void Met(const RecordMet& record) override;
  // The coming entry's notes, handed over before its Accepted.
  void EntryNotes(const std::vector<Note>& notes) { notes_ = notes; }

  // With --all-objects, walks the sections of the matched files that no
  // entry walked, and every section of the scenery files in `sceneryFiles`
  // (the folder's, as the search returns them) that no entry matched, after
  // them in that order (through `opener`, which reads them as they were
  // before the run). Once, after the run.
  void Finish(SceneryOpener& opener, const LatitudeBands& bands,
              const std::vector<std::string>& sceneryFiles = {});
  // Hands every object over, by file (in the order the run first met them)
  // and offset, a cell with its area; as often as wanted, after Finish.
  void ForEachObject(const ObjectSink& objects);

  // The rejected entries, in run order.
  const std::vector<RejectedEntry>& rejected() const { return rejected_; }

 private:
  // `byEntry`: the current entry disabled it here, or kept it as a near
  // miss here (`nearMiss`).
  void Keep(uint32_t file, const RecordMet& record, bool byEntry, bool nearMiss = false);

  bool all_;
  ZoneSink zones_;
  std::string zoneList_;
  int line_ = 0;
  std::string entryText_;
  ZoneEntry zone_;
  ZoneFeature feature_;
  // The near misses of the current file walk, each once, as the text
  // report lists them.
  FileNearMisses nearOnce_;
  std::vector<Note> notes_;  // the coming entry's
  uint32_t file_ = 0;  // the file being walked, by its number
  bool inFile_ = false;
  // The files by their names as the search returned them, numbered in the
  // order first met, with the sections (section, level) each had walked.
  std::vector<std::string> files_;
  std::map<std::string, uint32_t> fileNumbers_;
  std::vector<std::set<std::pair<SectionKind, int>>> walked_;
  // The accepted entries and their near-miss rules; a meeting names one by
  // its place plus 1. A near miss's distance is computed again from the
  // meeting's position when the objects are handed over, which keeps the
  // meetings small.
  std::vector<EntryRef> entries_;
  std::vector<NearMisses> nearRules_;
  std::vector<RejectedEntry> rejected_;
  const LatitudeBands* bands_ = nullptr;  // from Finish
  MetRecords met_;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_FEATURE_COLLECTOR_H_
