/*
 * Collects what a run reports into one feature per accepted zone entry and one object per scenery
 * record. EntryBegin comes before Accepted or Rejected; an accepted entry then has its files
 * opened, met and closed, and EntryEnd hands its feature to the zone sink. Meetings are stored
 * with numbers that point into the lists of files and entries, so those lists may grow but never
 * be reordered. Finish comes after the run and can add objects that no entry met, and
 * ForEachObject then joins the meetings of each record.
 */
#include "preview/feature_collector.h"

#include "bgl/section_inventory.h"
#include "bgl/tex_cell.h"
#include "driver/run_loop.h"
#include "preview/cell_index.h"
#include "preview/zone_outline.h"

namespace zw::preview {

void FeatureCollector::ZoneListBegin(const std::string& name) { zoneList_ = name; }

void FeatureCollector::EntryBegin(int line, const std::string& text, bool /*line_is_utf8*/) {
  line_ = line;
  entryText_ = text;
}

// A rejected entry gets no number in entries_, which counts accepted ones only.
void FeatureCollector::Rejected(const std::vector<std::string>& reasons) {
  rejected_.push_back(RejectedEntry{zoneList_, line_, entryText_, reasons});
}

void FeatureCollector::Accepted(const ZoneEntry& zone) {
  zone_ = zone;
  // This replaces the whole feature, so the labels, kinds and notes must be set after it.
  feature_ = FeatureShape(zone);
  feature_.zoneList = zoneList_;
  feature_.line = line_;
  feature_.entry = entryText_;
  for (std::string_view word : SummaryKinds(zone)) feature_.kinds.emplace_back(word);
  feature_.notes = std::move(notes_);
  // A moved-from vector has no promised content, so it is emptied before the next entry's notes.
  notes_.clear();
  // entries_ and nearRules_ grow together: entry number n stands at index n - 1 in both.
  entries_.push_back(EntryRef{zoneList_, line_});
  nearRules_.emplace_back(zone);
}

void FeatureCollector::FileBegin(const std::string& name) {
  // A file keeps its number across entries. The next free number is the size of files_, and
  // walked_ must grow in step with it.
  const auto [it, added] = fileNumbers_.try_emplace(name, static_cast<uint32_t>(files_.size()));
  if (added) {
    files_.push_back(name);
    walked_.emplace_back();
  }
  file_ = it->second;
  inFile_ = true;
  nearOnce_.Begin();
  std::set<std::pair<SectionKind, int>>& walked = walked_[file_];
  // Notes which sections this entry's walk covers, so that Finish need not walk them again.
  ForEachEditorCall(zone_, [&](SectionKind section, int level) { walked.emplace(section, level); });
}

void FeatureCollector::Met(const RecordMet& record) {
  if (!inFile_) return;
  const bool named = FlagSet(zone_.*KindWordOf(record.kind).flag);
  // Without all_, records of kinds the entry does not name are dropped.
  if (!all_ && !named) return;
  const bool nearMiss = named && nearOnce_.First(nearRules_.back(), record);
  Keep(file_, record, record.disabled || nearMiss, nearMiss);
}

void FeatureCollector::Keep(uint32_t file, const RecordMet& record, bool byEntry, bool nearMiss) {
  Meeting meeting;
  meeting.file = file;
  meeting.kind = static_cast<uint8_t>(record.kind);
  meeting.recordKind = record.recordKind;
  meeting.level = static_cast<uint8_t>(record.level);
  meeting.offset = record.offset;
  meeting.latitude = record.latitude;
  meeting.longitude = record.longitude;
  meeting.positionFields[0] = record.positionFields[0];
  meeting.positionFields[1] = record.positionFields[1];
  // Numbers start at 1, the current entry being the last one added, so that 0 can mean a meeting
  // that no entry accounts for.
  meeting.entry = byEntry ? static_cast<uint32_t>(entries_.size()) : 0;
  meeting.nearMiss = nearMiss ? 1 : 0;
  met_.Add(meeting);
}

void FeatureCollector::FileEnd(const std::string& name, float count) {
  inFile_ = false;
  feature_.files.emplace_back(name, static_cast<int64_t>(count));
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
                              const std::vector<std::string>& sceneryFiles) {
  // Set before the early return, because ForEachObject needs it for cell edges in either mode.
  // Only the address is kept, so the table must outlive that call.
  bands_ = &bands;
  if (!all_) return;
  for (const std::string& name : sceneryFiles)
    if (fileNumbers_.try_emplace(name, static_cast<uint32_t>(files_.size())).second) {
      files_.push_back(name);
      walked_.emplace_back();
    }
  // Every section with a kind, in the call order.
  ZoneEntry every;
  // A made-up entry with each kind switched on, which makes ForEachEditorCall name each section
  // that has a kind.
  for (const KindWord& row : KindWords())
    if (row.kind) every.*row.flag = 1;
  for (uint32_t file = 0; file < files_.size(); ++file) {
    const std::set<std::pair<SectionKind, int>>& walked = walked_[file];
    Inventory inventory([&](const RecordMet& record) { Keep(file, record, false); });
    ForEachEditorCall(every, [&](SectionKind section, int level) {
      // An entry's walk of a grid takes only the rows its zone may reach:
      // the grids are walked again whole, and a cell met twice is still one
      // object, its first meeting the run's.
      if (walked.count({section, level}) && section != SectionKind::kTex) return;
      for (const KindWord& row : KindWords())
        if (row.kind && row.section == section) {
          WalkSection(opener, files_[file], *row.kind, level, bands, inventory);
          // Several kind words may share a section, so stopping at the first walks it once.
          break;
        }
    });
  }
}

void FeatureCollector::ForEachObject(const ObjectSink& objects) {
  // One object is reused for all records, so its lists and hasCell are reset each time, and a sink
  // must copy what it wants to keep.
  ObjectFeature object;
  met_.ForEachRecord([&](const Meeting* meetings, size_t count) {
    // The first meeting comes before any disable: the position before the run.
    const Meeting& first = meetings[0];
    object.file = files_[first.file];
    object.kind = std::string(KindWordOf(static_cast<ObjectKind>(first.kind)).reportName);
    object.recordKind = first.recordKind;
    object.level = first.level;
    object.offset = first.offset;
    object.latitude = first.latitude;
    object.longitude = first.longitude;
    object.objectKind = first.kind;
    object.positionFields[0] = first.positionFields[0];
    object.positionFields[1] = first.positionFields[1];
    object.disabledBy.clear();
    object.nearMissOf.clear();
    for (size_t i = 0; i < count; ++i) {
      const Meeting& m = meetings[i];
      if (m.entry == 0) continue;
      const EntryRef& entry = entries_[m.entry - 1];
      if (m.nearMiss) {
        // Read without a test, since a meeting is marked as a near miss only after the same
        // entry's rule was applied to this record.
        const double outside = *nearRules_[m.entry - 1].Outside(m.latitude, m.longitude);
        object.nearMissOf.push_back(NearMissRef{entry.zoneList, entry.line, outside});
      } else {
        object.disabledBy.push_back(entry);
      }
    }
    // The edges are found by way of the grid: the centre gives column and row, and these with the
    // scale give the edges. Level 3 has scale 1 << 2, which is 4. If either step finds nothing,
    // the object has no cell.
    object.hasCell = false;
    if (first.kind == static_cast<uint8_t>(ObjectKind::kTexture) && bands_)
      if (const std::optional<CellIndex> cell =
              CellIndexAt(*bands_, first.level, first.latitude, first.longitude))
        if (const std::optional<TexCellEdges> edges =
                TexCellEdgesOf(*bands_, static_cast<int16_t>(cell->column),
                               static_cast<int16_t>(cell->row), 1 << (first.level - 1))) {
          object.hasCell = true;
          object.cellSouth = edges->south;
          object.cellWest = edges->west;
          object.cellNorth = edges->north;
          object.cellEast = edges->east;
        }
    objects(object);
  });
}

}  // namespace zw::preview
