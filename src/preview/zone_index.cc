/*
 * Sorts latitude and longitude boxes into lookup tables that answer which entries may hold a
 * position. Add and AddZone gather the boxes, and Build then splits them in two: those over every
 * longitude go to BuildStrips, the rest to BuildGrid, which leaves to a plain list what would
 * cover too many cells. BuildFilter marks the latitudes of both kinds. The lookups in the header
 * read only these tables, so they find nothing until Build has run.
 */
#include "preview/zone_index.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace zw::preview {

namespace {

// Held in 64 bits so that the difference of two such limits, up to 2^32 - 1, does not overflow.
constexpr int64_t kMinValue = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();
// A box over more cells than this is tested on its own.
constexpr uint64_t kMostCellsPerBox = 64;
constexpr uint64_t kMostCells = uint64_t{1} << 16;
// The strips' rows, and the lists' items over them (at least this many).
constexpr uint64_t kMostStripRows = uint64_t{1} << 16;
constexpr uint64_t kMostStripItems = uint64_t{1} << 16;
// The latitude filter's rows, a byte each.
constexpr uint64_t kMostFilterRows = uint64_t{1} << 16;

// For 5 (binary 101) 61 leading zeros give 2. Zero is caught because its 64 leading zeros would
// give -1, no valid shift.
int FloorLog2(uint64_t v) { return v == 0 ? 0 : 63 - std::countl_zero(v); }

bool IsStrip(const ZoneIndex::Box& b) { return b.lonLow == kMinValue && b.lonHigh == kMaxValue; }

// The rows [latLow >> shift, latHigh >> shift] from base of a box.
uint64_t FirstRow(const ZoneIndex::Box& b, int64_t base, int shift) {
  // The base must not lie above the box, or the cast turns the negative difference into a huge
  // row.
  return static_cast<uint64_t>(b.latLow - base) >> shift;
}
uint64_t LastRow(const ZoneIndex::Box& b, int64_t base, int shift) {
  return static_cast<uint64_t>(b.latHigh - base) >> shift;
}

}  // namespace

// Clamps the box to 32-bit values; one wholly outside them ends up with low above high and is
// dropped. An entry number must not be UINT32_MAX, which BuildGrid and ForEach use for "none".
void ZoneIndex::Add(uint32_t entry, const Box& box) {
  Box b = box;
  b.latLow = std::max(b.latLow, kMinValue);
  b.latHigh = std::min(b.latHigh, kMaxValue);
  b.lonLow = std::max(b.lonLow, kMinValue);
  b.lonHigh = std::min(b.lonHigh, kMaxValue);
  if (b.latLow > b.latHigh || b.lonLow > b.lonHigh) return;
  boxes_.push_back({entry, b});
}

void ZoneIndex::AddZone(uint32_t entry, const ZoneThresholds& zone) {
  if (zone.latLow() > zone.latHigh()) return;
  Add(entry, {zone.latLow(), zone.latHigh(), zone.lonLow(), zone.lonHigh()});
  // Where the strip misses the zone's own band, this intersection is inverted and Add drops it.
  Add(entry, {std::max(zone.nearLow(), zone.latLow()), std::min(zone.nearHigh(), zone.latHigh()),
              kMinValue, kMaxValue});
}

void ZoneIndex::Build() {
  // Boxes come in ascending entry order; every list keeps it.
  std::stable_sort(boxes_.begin(), boxes_.end(),
                   [](const Entry& a, const Entry& b) { return a.entry < b.entry; });
  // These point into boxes_, so it must be sorted before and stay untouched until the last table
  // is built.
  std::vector<const Entry*> boxes, strips;
  for (const Entry& e : boxes_) (IsStrip(e.box) ? strips : boxes).push_back(&e);
  BuildGrid(boxes);
  BuildStrips(strips);
  BuildFilter();
  boxes_.clear();
  boxes_.shrink_to_fit();
}

void ZoneIndex::BuildGrid(const std::vector<const Entry*>& boxes) {
  // The cells' size: about half the typical box's.
  std::vector<uint64_t> heights, widths;
  for (const Entry* e : boxes) {
    heights.push_back(static_cast<uint64_t>(e->box.latHigh - e->box.latLow));
    widths.push_back(static_cast<uint64_t>(e->box.lonHigh - e->box.lonLow));
  }
  std::vector<const Entry*> gridded;
  if (!heights.empty()) {
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    // A median height of 1000 gives 501, so a shift of 8 and cells 256 values high. The 1 added
    // keeps a median of 0 at shift 0.
    latShift_ = FloorLog2(heights[heights.size() / 2] / 2 + 1);
    lonShift_ = FloorLog2(widths[widths.size() / 2] / 2 + 1);
    // Coarser cells until the grid over the boxes it holds is small enough.
    for (;;) {
      gridded.clear();
      int64_t latLow = kMaxValue, latHigh = kMinValue, lonLow = kMaxValue, lonHigh = kMinValue;
      for (const Entry* e : boxes) {
        const Box& b = e->box;
        // Counts the cell borders crossed, not the height: at shift 8 a box from 255 to 256 takes
        // two rows.
        const auto rows = static_cast<uint64_t>((b.latHigh >> latShift_) - (b.latLow >> latShift_)) + 1;
        const auto cols = static_cast<uint64_t>((b.lonHigh >> lonShift_) - (b.lonLow >> lonShift_)) + 1;
        if (rows > kMostCellsPerBox || cols > kMostCellsPerBox || rows * cols > kMostCellsPerBox)
          continue;
        gridded.push_back(e);
        latLow = std::min(latLow, e->box.latLow);
        latHigh = std::max(latHigh, e->box.latHigh);
        lonLow = std::min(lonLow, e->box.lonLow);
        lonHigh = std::max(lonHigh, e->box.lonHigh);
      }
      if (gridded.empty()) break;
      // Rounded down to a whole cell (1000 at shift 8 becomes 768), so a box covers the same cells
      // from the base as were counted above.
      latBase_ = latLow >> latShift_ << latShift_;
      lonBase_ = lonLow >> lonShift_ << lonShift_;
      rows_ = static_cast<uint64_t>((latHigh - latBase_) >> latShift_) + 1;
      cols_ = static_cast<uint64_t>((lonHigh - lonBase_) >> lonShift_) + 1;
      // Each side is tested before the product: two sides of 2^32 would multiply to 0 in 64 bits
      // and pass.
      if (rows_ <= kMostCells && cols_ <= kMostCells && rows_ * cols_ <= kMostCells) break;
      // Each retry chooses the boxes afresh, as one too large for finer cells may fit now.
      ++latShift_;
      ++lonShift_;
    }
    // With no rows the lookups skip the grid, and all these boxes go to wide_.
    if (gridded.empty()) rows_ = cols_ = 0;
  }
  const uint64_t lists = rows_ * cols_;
  // Calls f(list) for each cell a box of the grid joins.
  auto forEachList = [&](const Box& b, auto&& f) {
    const uint64_t c0 = static_cast<uint64_t>((b.lonLow - lonBase_) >> lonShift_);
    const uint64_t c1 = static_cast<uint64_t>((b.lonHigh - lonBase_) >> lonShift_);
    for (uint64_t r = FirstRow(b, latBase_, latShift_); r <= LastRow(b, latBase_, latShift_); ++r)
      for (uint64_t c = c0; c <= c1; ++c) f(r * cols_ + c);
  };
  // Two passes over the boxes, in ascending entry order: the lists'
  // lengths, then their entries, each entry once per list.
  std::vector<uint32_t> last(lists);  // the entry a list had last
  // An entry's boxes come together, so comparing with the list's last entry is enough to drop
  // repeats; ForEach may pass a cell's list on without checking. The refill matters for the second
  // pass, where a list's only entry would otherwise look already written.
  const auto forEachNewItem = [&](const auto& act) {
    std::fill(last.begin(), last.end(), UINT32_MAX);
    for (const Entry* e : gridded)
      forEachList(e->box, [&](uint64_t l) {
        if (last[l] == e->entry) return;
        last[l] = e->entry;
        act(l, e->entry);
      });
  };
  starts_.assign(lists + 1, 0);
  forEachNewItem([&](uint64_t l, uint32_t) { ++starts_[l + 1]; });
  // Lengths become offsets: lists of 2, 0 and 3 items start at 0, 2 and 2, with 5 as the end.
  for (uint64_t l = 0; l < lists; ++l) starts_[l + 1] += starts_[l];
  items_.assign(starts_.back(), 0);
  std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
  forEachNewItem([&](uint64_t l, uint32_t entry) { items_[next[l]++] = entry; });
  occupied_.assign(lists / 64 + 1, 0);
  for (uint64_t l = 0; l < lists; ++l)
    if (starts_[l] != starts_[l + 1]) occupied_[l / 64] |= uint64_t{1} << (l % 64);
  // What the grid does not hold is tested one by one.
  std::vector<char> inGrid(boxes_.size(), 0);
  for (const Entry* e : gridded) inGrid[static_cast<size_t>(e - boxes_.data())] = 1;
  // Walking boxes again, not the set left out, keeps wide_ in ascending order, which the merge in
  // ForEach relies on.
  for (const Entry* e : boxes)
    if (!inGrid[static_cast<size_t>(e - boxes_.data())]) wide_.push_back(*e);
}

void ZoneIndex::BuildStrips(const std::vector<const Entry*>& strips) {
  if (strips.empty()) return;
  int64_t low = kMaxValue, high = kMinValue;
  for (const Entry* e : strips) {
    low = std::min(low, e->box.latLow);
    high = std::max(high, e->box.latHigh);
  }
  stripBase_ = low;
  const auto first = [&](const Entry* e) { return FirstRow(e->box, stripBase_, stripShift_); };
  const auto last = [&](const Entry* e) { return LastRow(e->box, stripBase_, stripShift_); };
  // The finest rows that keep the rows and the lists' items few.
  const uint64_t mostItems = std::max<uint64_t>(kMostStripItems, 4 * strips.size());
  // Both lambdas read stripShift_ by reference, so each round counts with the new rows. The loop
  // ends at the latest when one row spans everything: each strip is then one item, within the
  // limit of four per strip.
  for (stripShift_ = 0;; ++stripShift_) {
    stripRows_ = (static_cast<uint64_t>(high - low) >> stripShift_) + 1;
    uint64_t items = 0;
    for (const Entry* e : strips) items += last(e) - first(e) + 1;
    if (stripRows_ <= kMostStripRows && items <= mostItems) break;
  }
  // By counting, as the grid's lists.
  stripStarts_.assign(stripRows_ + 1, 0);
  for (const Entry* e : strips)
    for (uint64_t r = first(e); r <= last(e); ++r) ++stripStarts_[r + 1];
  for (uint64_t r = 0; r < stripRows_; ++r) stripStarts_[r + 1] += stripStarts_[r];
  stripItems_.resize(stripStarts_.back());
  std::vector<uint32_t> next(stripStarts_.begin(), stripStarts_.end() - 1);
  // The whole box is copied, since a row may be coarser than the strip and ForEach tests the exact
  // bounds. An entry may occur twice in a row here; ForEach skips the repeat.
  for (const Entry* e : strips)
    for (uint64_t r = first(e); r <= last(e); ++r) stripItems_[next[r]++] = *e;
}

void ZoneIndex::BuildFilter() {
  if (boxes_.empty()) return;
  int64_t low = kMaxValue, high = kMinValue;
  for (const Entry& e : boxes_) {
    low = std::min(low, e.box.latLow);
    high = std::max(high, e.box.latHigh);
  }
  filterBase_ = low;
  filterShift_ = 0;
  while ((static_cast<uint64_t>(high - low) >> filterShift_) + 1 > kMostFilterRows) ++filterShift_;
  // A span of 1000000 needs shift 4, giving 62501 rows; shift 3 would give 125001, over the limit.
  filterRows_ = static_cast<uint32_t>((static_cast<uint64_t>(high - low) >> filterShift_) + 1);
  filter_.assign(filterRows_, 0);
  for (const Entry& e : boxes_) {
    const auto first = static_cast<int64_t>(FirstRow(e.box, filterBase_, filterShift_));
    const auto last = static_cast<int64_t>(LastRow(e.box, filterBase_, filterShift_));
    // The last row is included, hence the 1 added to the end.
    std::fill(filter_.begin() + first, filter_.begin() + last + 1, 1);
  }
}

}  // namespace zw::preview
