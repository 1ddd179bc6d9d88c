#include "preview/zone_index.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace zw::preview {

namespace {

constexpr int64_t kMinValue = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();
// A box over more cells than this is tested on its own.
constexpr uint64_t kMostCellsPerBox = 64;
constexpr uint64_t kMostCells = uint64_t{1} << 16;

int FloorLog2(uint64_t v) { return v == 0 ? 0 : 63 - std::countl_zero(v); }

}  // namespace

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
  Add(entry, {std::max(zone.nearLow(), zone.latLow()), std::min(zone.nearHigh(), zone.latHigh()),
              kMinValue, kMaxValue});
}

void ZoneIndex::Build() {
  // A strip: every longitude, as the part of a circle's band right next to
  // its centre's latitude is. The others set the cells' size: about half
  // the typical box's.
  auto isStrip = [](const Box& b) { return b.lonLow == kMinValue && b.lonHigh == kMaxValue; };
  std::vector<uint64_t> heights, widths;
  for (const Entry& e : boxes_)
    if (!isStrip(e.box)) {
      heights.push_back(static_cast<uint64_t>(e.box.latHigh - e.box.latLow));
      widths.push_back(static_cast<uint64_t>(e.box.lonHigh - e.box.lonLow));
    }
  std::vector<const Entry*> gridded, strips;
  if (!heights.empty()) {
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    latShift_ = FloorLog2(heights[heights.size() / 2] / 2 + 1);
    lonShift_ = FloorLog2(widths[widths.size() / 2] / 2 + 1);
    // Coarser cells until the grid over the boxes it holds is small enough.
    for (;;) {
      gridded.clear();
      int64_t latLow = kMaxValue, latHigh = kMinValue, lonLow = kMaxValue, lonHigh = kMinValue;
      for (const Entry& e : boxes_) {
        if (isStrip(e.box)) continue;
        const uint64_t rows = static_cast<uint64_t>((e.box.latHigh >> latShift_) - (e.box.latLow >> latShift_)) + 1;
        const uint64_t cols = static_cast<uint64_t>((e.box.lonHigh >> lonShift_) - (e.box.lonLow >> lonShift_)) + 1;
        if (rows > kMostCellsPerBox || cols > kMostCellsPerBox || rows * cols > kMostCellsPerBox)
          continue;
        gridded.push_back(&e);
        latLow = std::min(latLow, e.box.latLow);
        latHigh = std::max(latHigh, e.box.latHigh);
        lonLow = std::min(lonLow, e.box.lonLow);
        lonHigh = std::max(lonHigh, e.box.lonHigh);
      }
      if (gridded.empty()) break;
      latBase_ = latLow >> latShift_ << latShift_;
      lonBase_ = lonLow >> lonShift_ << lonShift_;
      rows_ = static_cast<uint64_t>((latHigh - latBase_) >> latShift_) + 1;
      cols_ = static_cast<uint64_t>((lonHigh - lonBase_) >> lonShift_) + 1;
      if (rows_ <= kMostCells && cols_ <= kMostCells && rows_ * cols_ <= kMostCells) break;
      ++latShift_;
      ++lonShift_;
    }
    if (gridded.empty()) rows_ = cols_ = 0;
  }
  const uint64_t lists = rows_ * cols_ + rows_;
  std::vector<char> inGrid(boxes_.size(), 0);
  for (const Entry* e : gridded) inGrid[static_cast<size_t>(e - boxes_.data())] = 1;
  // A strip whose rows all lie in the grid joins every cell of them and
  // the row's list for the longitudes beyond it.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Box& b = boxes_[i].box;
    if (isStrip(b) && rows_ != 0 && b.latLow >= latBase_ &&
        static_cast<uint64_t>((b.latHigh - latBase_) >> latShift_) < rows_)
      inGrid[i] = 1;
  }
  // Calls f(list) for each list a box of the grid joins.
  auto forEachList = [&](const Box& b, auto&& f) {
    const uint64_t r0 = static_cast<uint64_t>((b.latLow - latBase_) >> latShift_);
    const uint64_t r1 = static_cast<uint64_t>((b.latHigh - latBase_) >> latShift_);
    if (isStrip(b)) {
      for (uint64_t r = r0; r <= r1; ++r) {
        for (uint64_t c = 0; c < cols_; ++c) f(r * cols_ + c);
        f(rows_ * cols_ + r);
      }
      return;
    }
    const uint64_t c0 = static_cast<uint64_t>((b.lonLow - lonBase_) >> lonShift_);
    const uint64_t c1 = static_cast<uint64_t>((b.lonHigh - lonBase_) >> lonShift_);
    for (uint64_t r = r0; r <= r1; ++r)
      for (uint64_t c = c0; c <= c1; ++c) f(r * cols_ + c);
  };
  // Two passes over the boxes, which come in ascending entry order: the
  // lists' lengths, then their entries, each entry once per list.
  std::vector<uint32_t> last(lists);  // the entry a list had last
  const auto forEachNewItem = [&](const auto& act) {
    std::fill(last.begin(), last.end(), UINT32_MAX);
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (!inGrid[i]) continue;
      const uint32_t entry = boxes_[i].entry;
      forEachList(boxes_[i].box, [&](uint64_t l) {
        if (last[l] == entry) return;
        last[l] = entry;
        act(l, entry);
      });
    }
  };
  starts_.assign(lists + 1, 0);
  forEachNewItem([&](uint64_t l, uint32_t) { ++starts_[l + 1]; });
  for (uint64_t l = 0; l < lists; ++l) starts_[l + 1] += starts_[l];
  items_.assign(starts_.back(), 0);
  std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
  forEachNewItem([&](uint64_t l, uint32_t entry) { items_[next[l]++] = entry; });
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (!inGrid[i]) wide_.push_back(boxes_[i]);
  std::stable_sort(wide_.begin(), wide_.end(),
                   [](const Entry& a, const Entry& b) { return a.entry < b.entry; });
  occupied_.assign(lists / 64 + 1, 0);
  rowOccupied_.assign(rows_ / 64 + 1, 0);
  for (uint64_t l = 0; l < lists; ++l) {
    if (starts_[l] == starts_[l + 1]) continue;
    occupied_[l / 64] |= uint64_t{1} << (l % 64);
    // A cell's row, or the row of a list for the longitudes beyond the grid.
    const uint64_t row = l < rows_ * cols_ ? l / cols_ : l - rows_ * cols_;
    rowOccupied_[row / 64] |= uint64_t{1} << (row % 64);
  }
  boxes_.clear();
  boxes_.shrink_to_fit();
}

}  // namespace zw::preview
