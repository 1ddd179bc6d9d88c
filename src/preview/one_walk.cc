#include "preview/one_walk.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "bgl/disable_visitor.h"
#include "bgl/editors.h"
#include "bgl/section_walks.h"
#include "bgl/tex_cell.h"
#include "zonelist/object_kinds.h"

namespace zw::preview {

WalkEntry::WalkEntry(const ZoneEntry& entry)
    : zone(entry), nearMisses(zone), reach(nearMisses.Reach()), thresholds(zone), area(reach) {}

ZoneIndex IndexEntries(const std::vector<const WalkEntry*>& entries) {
  ZoneIndex index;
  for (size_t k = 0; k < entries.size(); ++k) {
    index.AddZone(static_cast<uint32_t>(k), entries[k]->thresholds);
    index.AddZone(static_cast<uint32_t>(k), entries[k]->area);
  }
  index.Build();
  return index;
}

namespace {

// The bits of a record's field, counted from its first byte.
constexpr uint64_t Bits(RecordField f) { return ((uint64_t{1} << f.size) - 1) << f.at; }

// The bytes of a record of layout L that the zone test and the report read:
// its position and the fields a disable changes.
template <class L>
constexpr uint64_t DecisionBits() {
  uint64_t bits = Bits(L::kLatitude) | Bits(L::kLongitude);
  for (const RecordField f : L::kDisabled) bits |= Bits(f);
  return bits;
}

// The bytes a walk of each section is handed for a record (at least those
// a disable writes).
int64_t SpanOf(SectionKind section) {
  switch (section) {
    case SectionKind::kCom: return 1 + ComFrequencyRecord::kBlockSize;
    case SectionKind::kScene: return SceneryObjectRecord::kReadable;
    case SectionKind::kNdb: return NdbRecord::kSize;
    case SectionKind::kMarker: return MarkerRecord::kSize;
    case SectionKind::kVorIls: return IlsRecord::kSize;
    case SectionKind::kTex: return TexRunRecord::kHeadSize;
  }
  return 0;
}

int64_t BitEnd(uint64_t bits) { return 64 - std::countl_zero(bits); }

// Whether the walks of a file, made once for many entries, read for each
// entry what its own walks would have read. They do unless a byte a disable
// changed is one that a walk read at another step (before or after the
// change), or one that its own step read to find its way: the other steps
// then depend on the order of the entries' writes. A walk's reads come in
// streams: its section pointer, its records, and a texture grid's
// directory.
// - The records of a section other than the texture grids are stepped
//   forward: where a step's reads end before the next step starts, no later
//   step reads its bytes, and a change is safe unless it hits a byte its
//   own step found its way by, or lies before the end of the reads of an
//   earlier step that ran on past the next one's start (as a filler byte's
//   step reads the next kind byte). Almost every step starts past the end
//   of the reads before it: only the others cost more than a comparison.
// - A texture grid's runs may lie in any order: a change must lie at or
//   past the end of every earlier step's reads, and a step must start at or
//   past the end of every earlier change.
// - Across streams and walks, the bytes a walk changed (from its first to
//   its last) must lie outside what every other stream read (from its
//   first byte to its last).
class ReadWatch {
 public:
  // The next walk's records are stepped forward, or (a texture grid) not.
  void BeginWalk(bool forward) {
    forward_ = forward;
    // Above every position, so that a forward walk's first step is told
    // apart by the comparison every step makes.
    curEnd_ = forward ? INT64_MAX : INT64_MIN;
  }

  // Kept small for the walks' loops: a forward walk's record step in line,
  // the rest a call.
  [[gnu::always_inline]] void Step(WalkRead what, int64_t at, uint64_t bytes) {
    if (what == WalkRead::kRecord) {
      if (at < curEnd_) [[unlikely]] Overlapped(at);
      curStep_ = bytes;
      curEnd_ = at + BitEnd(bytes);
      return;
    }
    OtherStep(what, at, bytes);
  }
  // The visitor's own reads of the record of the current step, at `at`.
  [[gnu::always_inline]] void Decision(int64_t at, uint64_t bytes) {
    curEnd_ = std::max(curEnd_, at + BitEnd(bytes));
  }
  // Those of a texture cell: its reads may lie anywhere.
  void CellDecision(int64_t at, uint64_t bytes) {
    Decision(at, bytes);
    high_ = std::max(high_, curEnd_);
  }
  // The bytes of the current step's record, at `at`, a disable changed.
  void Changed(int64_t at, uint64_t bytes) {
    if (bytes == 0) return;
    const int64_t first = at + std::countr_zero(bytes);
    const int64_t end = at + BitEnd(bytes);
    if ((bytes & curStep_) != 0 || first < (forward_ ? overlapEnd_ : pastEnd_)) same_ = false;
    writeEnd_ = std::max(writeEnd_, end);
    changedLow_ = std::min(changedLow_, first);
    changedHigh_ = std::max(changedHigh_, end);
  }
  void Broken() { same_ = false; }
  // The records the current walk of a texture grid stepped over.
  int64_t GridSteps() const { return gridSteps_; }

  void EndWalk() {
    const bool changed = changedLow_ < changedHigh_;
    // Of steps that move forward, the last one's reads end last, unless an
    // earlier one's ran on past it.
    if (forward_) high_ = std::max(curEnd_, overlapEnd_);
    if (low_ < high_) regions_.push_back({walk_, kRecords, low_, high_});
    for (int i = 0; i < 2; ++i) {
      if (streams_[i].low < streams_[i].high)
        regions_.push_back({walk_, i, streams_[i].low, streams_[i].high});
      streams_[i] = Stream{};
    }
    if (changed) changes_.push_back({walk_, kRecords, changedLow_, changedHigh_});
    changedLow_ = low_ = INT64_MAX;
    changedHigh_ = high_ = pastEnd_ = writeEnd_ = INT64_MIN;
    curStep_ = 0;
    overlapEnd_ = INT64_MIN;
    gridSteps_ = 0;
    ++walk_;
  }

  // After the last walk of the file.
  bool Same() const {
    if (!same_) return false;
    for (const Region& c : changes_)
      for (const Region& r : regions_) {
        const bool own = r.walk == c.walk && r.stream == kRecords;
        if (!own && c.low < r.high && r.low < c.high) return false;
      }
    return true;
  }

 private:
  // A forward step at `at` that starts before the end of the reads of the
  // one before it (or the walk's first step): those reads ran on past it,
  // which makes a later change there unsafe, as it does the earlier
  // changes there.
  [[gnu::noinline]] void Overlapped(int64_t at) {
    if (low_ == INT64_MAX) {
      low_ = at;
      return;
    }
    overlapEnd_ = std::max(overlapEnd_, curEnd_);
    if (writeEnd_ > at) same_ = false;
  }
  [[gnu::noinline]] void OtherStep(WalkRead what, int64_t at, uint64_t bytes) {
    if (what == WalkRead::kRunRecord) {
      ++gridSteps_;
      if (at < writeEnd_) same_ = false;
      pastEnd_ = std::max(pastEnd_, curEnd_);
      low_ = std::min(low_, at);
      high_ = std::max(high_, at + BitEnd(bytes));
      curStep_ = bytes;
      curEnd_ = at + BitEnd(bytes);
      return;
    }
    Stream& s = streams_[what == WalkRead::kPointer ? 0 : 1];
    s.low = std::min(s.low, at);
    s.high = std::max(s.high, at + BitEnd(bytes));
  }

  static constexpr int kRecords = 2;  // the pointer's stream is 0, a directory's 1
  struct Stream {
    int64_t low = INT64_MAX, high = INT64_MIN;
  };
  struct Region {
    int walk;
    int stream;
    int64_t low, high;
  };
  bool forward_ = true;
  Stream streams_[2];
  // The current walk's records: what they read, [low_, high_), the current
  // step and the end of its reads, and what earlier steps read and changed.
  int64_t low_ = INT64_MAX, high_ = INT64_MIN;
  int64_t curEnd_ = INT64_MIN;
  uint64_t curStep_ = 0;
  int64_t pastEnd_ = INT64_MIN, writeEnd_ = INT64_MIN;
  int64_t changedLow_ = INT64_MAX, changedHigh_ = INT64_MIN;
  int64_t overlapEnd_ = INT64_MIN;  // of the forward steps' reads that ran on
  int walk_ = 0;
  int64_t gridSteps_ = 0;
  std::vector<Region> regions_, changes_;
  bool same_ = true;
};

// Keeps what the text report and the journal take of an entry's records:
// every disabled one, and the others that are near misses of its zone.
class KeepForReport final : public RecordObserver {
 public:
  KeepForReport(const NearMisses& near, std::vector<RecordMet>& kept)
      : near_(near), kept_(kept) {}
  void Met(const RecordMet& record) override {
    if (record.disabled || near_.Outside(record.latitude, record.longitude)) kept_.push_back(record);
  }

 private:
  const NearMisses& near_;
  std::vector<RecordMet>& kept_;
};

using EntryVisitor = DisableVisitor<true>;

// The visitor of one walk for many entries: hands each record to the
// disable visitors of the entries whose zones could hold it, in run order.
// Once one of them changed the record, the ones after it see the record as
// changed (the walk's own bytes need not show the change) and are found
// anew from its new position. One for all the walks of a file, with the
// watch of their reads in it (the walks' loops reach it by one pointer).
class ManyEntries {
 public:
  ManyEntries(const ZoneIndex& index, const std::vector<const WalkEntry*>& entries,
              const std::vector<EntryVisitor*>& visitors, const LatitudeBands& bands)
      : index_(index),
        latitudes_(index.Latitudes()),
        entries_(entries),
        visitors_(visitors),
        bands_(bands) {}

  // The next walk: its texture grid's level (0 for the other sections), the
  // bytes it hands over for a record, the file's length.
  void BeginWalk(SectionKind section, int level, int64_t length) {
    scale_ = level > 0 ? levelScale(level) : 0;
    span_ = SpanOf(section);
    length_ = length;
    watch_.BeginWalk(section != SectionKind::kTex);
  }
  // An entry's own walk of a grid has a work bound for the rows its zone
  // may hold and another for those only its reach may hold: the one walk
  // stands for it only while all its steps stay below one bound (at the
  // bound, it may have passed rows over that the entry's walk takes).
  void EndWalk() {
    if (scale_ > 0 && watch_.GridSteps() >= kTexStepsPerByte * length_) watch_.Broken();
    watch_.EndWalk();
  }
  // After the last walk: whether one walk stood for one walk per entry.
  bool Same() const { return watch_.Same(); }

  void Stepped(WalkRead what, int64_t at, uint64_t bytes) { watch_.Step(what, at, bytes); }

  // Most records lie in no entry's latitude band: turned away by their
  // latitude alone, as one entry's walk turns them away; most of the others
  // by the index's cell. Those tests stay in the walk's loop; the entries'
  // tests are a call of their own.
  template <class L>
  void Met(int64_t offset, const uint8_t* r) {
    watch_.Decision(offset, DecisionBits<L>());
    if (latitudes_.MayHold(L::LatitudeValue(r))) [[unlikely]]
      if (index_.MayHold(L::LatitudeValue(r), L::LongitudeValue(r))) VisitAll<L>(offset, r);
  }

  template <class A, class B>
  void MetOneOf(int64_t offset, const uint8_t* r, bool b) {
    watch_.Decision(offset, b ? DecisionBits<B>() : DecisionBits<A>());
    if (latitudes_.MayHold(A::LatitudeValue(r))) [[unlikely]]
      if (index_.MayHold(A::LatitudeValue(r), A::LongitudeValue(r)))
        VisitAllOneOf<A, B>(offset, r, b);
  }

  // Each entry's visitor's decision, with the row's latitude found once:
  // a row is walked where an entry's zone may hold it, and its cells go to
  // the entries whose zone or near-miss reach may hold it (as their own
  // visitors' WalkRow and HearRow decide).
  bool WalkRow(int16_t row) {
    const std::optional<double> latitude = TexRowLatitude(bands_, row, scale_);
    bool any = false;
    rowEntries_.clear();
    if (!latitude) return false;
    for (size_t k = 0; k < visitors_.size(); ++k) {
      if (!visitors_[k]) continue;
      const bool walked = entries_[k]->thresholds.LatitudeMayHold(*latitude);
      if (walked || entries_[k]->area.LatitudeMayHold(*latitude)) rowEntries_.push_back(k);
      any = any || walked;
    }
    return any;
  }
  bool HearRow(int16_t) const { return !rowEntries_.empty(); }

  void Cell(int64_t offset, const uint8_t* r, int16_t row) {
    watch_.CellDecision(offset, Bits(TexCellRecord::kColumn));
    at_ = offset;
    cur_ = r;
    // The centre found once, and again only after a disable moved the cell.
    std::optional<TexCellPosition> centre;
    bool found = false;
    for (const size_t k : rowEntries_) {
      if (!found) {
        centre = TexCellCentre(bands_, Int16At(cur_ + TexCellRecord::kColumn.at), row, scale_);
        found = true;
      }
      // A cell neither in the entry's zone nor one of its near misses is
      // not written, counted or kept: its visitor would do nothing with it.
      const WalkEntry& e = *entries_[k];
      if (!CellInZone(e.thresholds, e.zone, centre) &&
          !(centre && e.nearMisses.Outside(centre->latitude, centre->longitude)))
        continue;
      moved_ = false;
      visitors_[k]->CellAt(offset, cur_, row, centre);
      found = !moved_;
    }
  }

  // A disable's write at the current record, before it is made: its
  // changes laid over the record's bytes, for the entries after it.
  void Written(int64_t offset, const uint8_t* data, size_t n) {
    if (cur_ != local_) {
      std::memcpy(local_, cur_, static_cast<size_t>(span_));
      cur_ = local_;
    }
    uint64_t changed = 0;
    for (size_t i = 0; i < n; ++i) {
      const int64_t at = offset + static_cast<int64_t>(i);
      if (at >= length_) break;  // the file drops it
      const int64_t k = at - at_;
      if (k < 0 || k >= span_) {
        watch_.Broken();
        continue;
      }
      if (local_[k] != data[i]) {
        changed |= uint64_t{1} << k;
        local_[k] = data[i];
      }
    }
    watch_.Changed(at_, changed);
    moved_ = moved_ || changed != 0;
  }

 private:
  template <class L>
  [[gnu::noinline]] void VisitAll(int64_t offset, const uint8_t* r) {
    Visit<L>(offset, r, [&](EntryVisitor& v) { v.template Met<L>(offset, cur_); });
  }

  template <class A, class B>
  [[gnu::noinline]] void VisitAllOneOf(int64_t offset, const uint8_t* r, bool b) {
    Visit<A>(offset, r, [&](EntryVisitor& v) { v.template MetOneOf<A, B>(offset, cur_, b); });
  }

  // Calls `visit` with the visitor of each entry whose zones could hold the
  // record at its position as that entry sees it.
  template <class L, class Call>
  void Visit(int64_t offset, const uint8_t* r, Call&& visit) {
    at_ = offset;
    cur_ = r;
    uint32_t next = 0;  // the entries before it have had the record
    for (;;) {
      bool changed = false;
      moved_ = false;
      index_.ForEach(L::LatitudeValue(cur_), L::LongitudeValue(cur_), [&](uint32_t k) {
        if (changed || k < next) return;
        next = k + 1;
        if (EntryVisitor* v = visitors_[k]) {
          visit(*v);
          changed = moved_;
        }
      });
      if (!changed) return;
    }
  }

  const ZoneIndex& index_;
  const ZoneIndex::LatitudeFilter latitudes_;  // by value: one load fewer a record
  const std::vector<const WalkEntry*>& entries_;
  const std::vector<EntryVisitor*>& visitors_;
  ReadWatch watch_;
  const LatitudeBands& bands_;
  int scale_ = 0;
  int64_t span_ = 0;
  int64_t length_ = 0;
  int64_t at_ = 0;
  const uint8_t* cur_ = nullptr;
  uint8_t local_[64] = {};
  bool moved_ = false;
  // The entries that walk or hear the current texture row, in run order.
  std::vector<size_t> rowEntries_;
};

// The file as the entries' visitors write it: each write is told to the
// walk's visitor, which lays it over the record for the entries after it,
// and goes no further. Where one walk stands for one walk per entry, no
// read of the walks depends on a write (the read watch makes sure of it);
// where it does not, the file is walked again per entry, as if never
// written. The report and the journal take the changes from the records.
class WatchedWrites final : public SceneryFile {
 public:
  WatchedWrites(SceneryFile& file, ManyEntries& many) : file_(file), many_(many) {}
  int64_t Length() const override { return file_.Length(); }
  bool Read(int64_t offset, uint8_t* out, size_t n) override { return file_.Read(offset, out, n); }
  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    many_.Written(offset, data, n);
  }

 private:
  SceneryFile& file_;
  ManyEntries& many_;
};

bool Calls(const ZoneEntry& zone, SectionKind section, int level) {
  bool calls = false;
  ForEachEditorCall(zone, [&](SectionKind s, int l) { calls = calls || (s == section && l == level); });
  return calls;
}

}  // namespace

bool WalkOnce(SceneryOpener& opener, const LatitudeBands& bands,
              const std::vector<const WalkEntry*>& entries, const ZoneIndex& index,
              const std::string& name, std::vector<EntryWalk>& walks) {
  walks.assign(entries.size(), EntryWalk{});
  std::vector<KeepForReport> keep;
  keep.reserve(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) keep.emplace_back(entries[k]->nearMisses, walks[k].met);
  std::vector<EntryVisitor> visitors;
  std::vector<EntryVisitor*> byEntry(entries.size(), nullptr);
  ManyEntries many(index, entries, byEntry, bands);
  std::vector<size_t> active;
  try {
    // The editors' order: by section, the texture grids by level.
    for (int s = 0; s < kSections; ++s) {
      const SectionKind section = static_cast<SectionKind>(s);
      for (int level = section == SectionKind::kTex ? 1 : 0;
           level <= (section == SectionKind::kTex ? kTexLevels : 0); ++level) {
        active.clear();
        for (size_t k = 0; k < entries.size(); ++k)
          if (Calls(entries[k]->zone, section, level)) active.push_back(k);
        if (active.empty()) continue;
        const std::unique_ptr<SceneryFile> file = OpenSceneryFile(opener, name);
        many.BeginWalk(section, level, file->Length());
        WatchedWrites watched(*file, many);
        visitors.clear();
        visitors.reserve(active.size());
        std::fill(byEntry.begin(), byEntry.end(), nullptr);
        for (const size_t k : active) {
          const WalkEntry& e = *entries[k];
          const EditorContext ctx{opener, e.zone, bands, walks[k].count, &e.thresholds,
                                  &keep[k], &e.area, &e.area};
          byEntry[k] = &visitors.emplace_back(ctx, watched, e.thresholds,
                                              WantedKinds(e.zone, section), level);
        }
        const bool ended = WalkSectionWith(*file, section, level, many);
        file->Flush();
        many.EndWalk();
        // Past the work bound the entries' own walks may part.
        if (!ended) return false;
      }
    }
  } catch (...) {
    opener.LetGo();
    return false;
  }
  opener.LetGo();
  return many.Same();
}

void WalkPerEntry(SceneryOpener& opener, const LatitudeBands& bands,
                  const std::vector<const WalkEntry*>& entries, const std::string& name,
                  std::vector<EntryWalk>& walks) {
  walks.assign(entries.size(), EntryWalk{});
  for (size_t k = 0; k < entries.size(); ++k) {
    const WalkEntry& e = *entries[k];
    KeepForReport keep(e.nearMisses, walks[k].met);
    EditorContext ctx{opener, e.zone, bands, walks[k].count, &e.thresholds,
                      &keep, &e.area, &e.area};
    try {
      ForEachEditorCall(e.zone, [&](SectionKind section, int level) {
        EditSection(ctx, section, name, level);
      });
    } catch (...) {
      walks[k].failure = std::current_exception();
      opener.LetGo();
      return;
    }
    opener.LetGo();
  }
}

}  // namespace zw::preview
