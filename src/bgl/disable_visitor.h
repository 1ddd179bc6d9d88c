// The visitor that disables and counts: a record of the wanted kinds whose
// position lies inside the zone has its position fields set to zero (a grid
// cell its column set to the one at 180 degrees) and adds 1 to the count.
// Observed, it also tells the observer of every record the walk meets,
// after the decision; the unobserved instantiation has no cost for it.
#ifndef ZONEWIPE_BGL_DISABLE_VISITOR_H_
#define ZONEWIPE_BGL_DISABLE_VISITOR_H_

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "bgl/editors.h"
#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/record_observer.h"
#include "bgl/record_report.h"
#include "bgl/scenery_file.h"
#include "bgl/section_visitor.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"
#include "geo/zone.h"

namespace zw {

template <bool kObserved>
class DisableVisitor {
 public:
  // `wanted`: the kinds it may disable; `level`: the texture grid's, 1 to
  // kTexLevels, for the walk of a grid (0 for the other walks, which meet
  // no cell).
  DisableVisitor(const EditorContext& ctx, SceneryFile& file, const ZoneThresholds& zone,
                 uint8_t wanted, int level)
      : file_(file),
        zone_(zone),
        band_(zone.band()),
        entry_(ctx.zone),
        bands_(ctx.bands),
        count_(ctx.fileDeletedCount),
        observer_(ctx.observer),
        area_(ctx.observedArea),
        heardRows_(ctx.heardRows),
        wanted_(wanted),
        level_(level),
        s_(level > 0 ? levelScale(level) : 0),
        length_(file.Length()) {}

  template <class L>
  void Met(int64_t offset, const uint8_t* r) {
    // The zone first: almost every record is outside it, and the kinds
    // wanted stay the same for the whole walk.
    const bool inside = Inside<L>(r) && Wanted(L::kObject);
    if constexpr (kObserved) {
      // Kept small, so that the walks take it in line as they take the
      // unobserved one: the report is a call of its own.
      if (inside || !area_ || area_->Contains(L::LatitudeValue(r), L::LongitudeValue(r)))
        Report<L>(offset, r, inside);
    } else if (inside) {
      Disable<L>(offset, r);
    }
  }

  template <class A, class B>
  void MetOneOf(int64_t offset, const uint8_t* r, bool b) {
    static_assert(A::kLatitude.at == B::kLatitude.at && A::kLongitude.at == B::kLongitude.at);
    if constexpr (kObserved) {
      b ? Met<B>(offset, r) : Met<A>(offset, r);
    } else {
      const ObjectKind kind = b ? B::kObject : A::kObject;
      if (Inside<A>(r) && Wanted(kind))
        b ? Disable<B>(offset, r) : Disable<A>(offset, r);
    }
  }

  // A row that lies outside the zone at every longitude (or has no place)
  // has no cell to test.
  bool WalkRow(int16_t row) { return TexRowMayHold(bands_, row, s_, zone_); }

  // Observed, such a row is walked all the same where the observer wants
  // to hear of its cells (the context's heardRows): none of them is inside.
  bool HearRow(int16_t row)
    requires kObserved
  {
    return heardRows_ && TexRowMayHold(bands_, row, s_, *heardRows_);
  }

  void Cell(int64_t offset, const uint8_t* r, int16_t row) {
    CellAt(offset, r, row, TexCellCentre(bands_, Int16At(r + TexCellRecord::kColumn.at), row, s_));
  }

  // The cell at `offset`, whose centre (TexCellCentre of its column and
  // row) the caller found: one walk for many visitors finds it once.
  void CellAt(int64_t offset, const uint8_t* r, int16_t row,
              const std::optional<TexCellPosition>& centre) {
    const bool inside = CellInZone(zone_, entry_, centre);
    [[maybe_unused]] RecordMet met;
    if constexpr (kObserved) {
      // A cell that stays, outside the observed area, is not told of (a
      // cell without a place is).
      if (!inside && area_ && centre && !area_->MayContain(centre->latitude, centre->longitude))
        return;
      met = DescribeCell(level_, offset, r, row, centre);
    }
    if (inside) {
      // The column at 180 degrees of longitude. A cell whose write fails
      // is not counted: the failure ends the run.
      const uint16_t far = static_cast<uint16_t>(128 * s_);
      const uint8_t bytes[2] = {static_cast<uint8_t>(far & 0xFF), static_cast<uint8_t>(far >> 8)};
      if constexpr (kObserved)
        AddFieldChange(met, offset, TexCellRecord::kColumn, r + TexCellRecord::kColumn.at, bytes,
                       length_);
      file_.Write(offset + TexCellRecord::kColumn.at, bytes, sizeof bytes);
      count_ += 1;
    }
    if constexpr (kObserved) {
      met.disabled = inside;
      observer_->Met(met);
    }
  }

 private:
  bool Wanted(ObjectKind kind) const { return (wanted_ >> static_cast<unsigned>(kind)) & 1; }

  template <class L>
  bool Inside(const uint8_t* r) const {
    const int32_t latitude = L::LatitudeValue(r);
    return band_.Holds(latitude) && zone_.ContainsWithinBand(latitude, L::LongitudeValue(r));
  }

  // Tells the observer of the record, disabling it first when inside.
  template <class L>
  [[gnu::noinline]] void Report(int64_t offset, const uint8_t* r, bool inside) {
    RecordMet met = DescribeRecord<L>(offset, r);
    if (inside) {
      static constexpr uint8_t kZeros[4] = {};
      for (const RecordField f : L::kDisabled)
        AddFieldChange(met, offset, f, r + f.at, kZeros, length_);
      Disable<L>(offset, r);
    }
    met.disabled = inside;
    observer_->Met(met);
  }

  // Writes back the record's block with its position fields set to zero,
  // and counts it.
  template <class L>
  void Disable(int64_t offset, const uint8_t* r) {
    uint8_t block[L::kBlockSize];
    std::memcpy(block, r + 1, L::kBlockSize);
    for (const RecordField f : L::kDisabled) std::memset(block + f.at - 1, 0, f.size);
    count_ += 1;
    file_.Write(offset + 1, block, L::kBlockSize);
  }

  SceneryFile& file_;
  const ZoneThresholds& zone_;
  // The zone test's first step by value, which almost every record stops at.
  const ZoneThresholds::LatitudeBand band_;
  const ZoneEntry& entry_;
  const LatitudeBands& bands_;
  float& count_;
  RecordObserver* observer_;
  const ZoneThresholds* area_;
  const ZoneThresholds* heardRows_;
  uint8_t wanted_;
  int level_;
  int s_;
  int64_t length_;
};

static_assert(SectionVisitor<DisableVisitor<false>> && SectionVisitor<DisableVisitor<true>>);

// Runs `walk` (called with the visitor) with the disable visitor of an
// editor call on `file`: observed when the context has an observer. What the
// walk's writes left held back is written out after it, also when the walk
// returns a failure (the edits made before it stay); a walk that throws
// leaves that to the file's destruction.
template <class Walk>
auto EditWith(const EditorContext& ctx, SceneryFile& file, uint8_t wanted, int level,
              Walk&& walk) {
  const CallThresholds thresholds(ctx);
  auto run = [&](auto& visitor) {
    if constexpr (std::is_void_v<decltype(walk(visitor))>) {
      walk(visitor);
      file.Flush();
    } else {
      auto result = walk(visitor);
      file.Flush();
      return result;
    }
  };
  if (ctx.observer) {
    DisableVisitor<true> visitor(ctx, file, thresholds.get(), wanted, level);
    return run(visitor);
  }
  DisableVisitor<false> visitor(ctx, file, thresholds.get(), wanted, level);
  return run(visitor);
}

}  // namespace zw

#endif  // ZONEWIPE_BGL_DISABLE_VISITOR_H_
