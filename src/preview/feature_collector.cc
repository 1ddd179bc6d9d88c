#include "preview/feature_collector.h"

#include "bgl/section_inventory.h"
#include "driver/run_loop.h"
#include "platform/console.h"

namespace zw::preview {

namespace {

std::string Shown(const std::string& text) { return ForeignText(text, IsValidUtf8(text)); }

}  // namespace

void FeatureCollector::ZoneListBegin(const std::string& name) { zoneList_ = Shown(name); }

void FeatureCollector::EntryBegin(int line, const std::string& text, bool line_is_utf8) {
  line_ = line;
  entryText_ = ForeignText(text, line_is_utf8);
}

void FeatureCollector::Accepted(const ZoneEntry& zone) {
  zone_ = zone;
  feature_ = ZoneFeature{};
  feature_.zoneList = zoneList_;
  feature_.line = line_;
  feature_.entry = entryText_;
  for (std::string_view word : SummaryKinds(zone)) feature_.kinds.emplace_back(word);
  feature_.isRectangle = zone.isRectangle;
  feature_.lat1 = zone.lat1;
  feature_.lon1 = zone.lon1;
  feature_.lat2 = zone.lat2;
  feature_.lon2 = zone.lon2;
  feature_.rangeNm = zone.range;
  feature_.notes = std::move(notes_);
  notes_.clear();
}

void FeatureCollector::FileBegin(const std::string& name) {
  file_ = name;
  inFile_ = true;
  std::set<std::pair<SectionKind, int>>& walked = walked_[name];
  ForEachEditorCall(zone_, [&](SectionKind section, int level) { walked.emplace(section, level); });
}

void FeatureCollector::Met(const RecordMet& record) {
  if (!inFile_) return;
  if (!all_ && !FlagSet(zone_.*KindWordOf(record.kind).flag)) return;
  Keep(file_, record, record.disabled);
}

void FeatureCollector::Keep(const std::string& file, const RecordMet& record, bool disabledHere) {
  const Key key{file, record.offset, record.level, static_cast<int>(record.kind)};
  auto [it, added] = index_.emplace(key, objects_.size());
  if (added) {
    // The first meeting comes before any disable: the position before the run.
    ObjectFeature object;
    object.file = Shown(file);
    object.kind = std::string(KindWordOf(record.kind).reportName);
    object.recordKind = record.recordKind;
    object.level = record.level;
    object.offset = record.offset;
    object.latitude = record.latitude;
    object.longitude = record.longitude;
    objects_.push_back(std::move(object));
  }
  if (disabledHere) objects_[it->second].disabledBy.push_back(EntryRef{zoneList_, line_});
}

void FeatureCollector::FileEnd(const std::string& name, float count) {
  inFile_ = false;
  feature_.files.emplace_back(Shown(name), static_cast<int64_t>(count));
}

void FeatureCollector::EntryEnd(float total) {
  feature_.disabled = static_cast<int64_t>(total);
  zones_(feature_);
}

namespace {

// Tells the collector of the records an inventory walk of one file meets.
class Inventory : public RecordObserver {
 public:
  explicit Inventory(std::function<void(const RecordMet&)> keep) : keep_(std::move(keep)) {}
  void Met(const RecordMet& record) override { keep_(record); }

 private:
  std::function<void(const RecordMet&)> keep_;
};

}  // namespace

void FeatureCollector::Finish(SceneryOpener& opener, const LatitudeBands& bands,
                              const ObjectSink& objects) {
  if (all_) {
    // Every section with a kind, in the call order.
    ZoneEntry every;
    for (const KindWord& row : KindWords())
      if (row.kind) every.*row.flag = 1;
    // Named references, not a structured binding: lambdas cannot capture
    // one before clang 16.
    for (const auto& entry : walked_) {
      const std::string& file = entry.first;
      const std::set<std::pair<SectionKind, int>>& walked = entry.second;
      Inventory inventory([&](const RecordMet& record) { Keep(file, record, false); });
      ForEachEditorCall(every, [&](SectionKind section, int level) {
        if (walked.count({section, level})) return;
        for (const KindWord& row : KindWords())
          if (row.kind && row.section == section) {
            WalkSection(opener, file, *row.kind, level, bands, inventory);
            break;
          }
      });
    }
  }
  for (const ObjectFeature& object : objects_) objects(object);
}

}  // namespace zw::preview
