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
  std::vector<std::vector<uint32_t>> lists(rows_ * cols_ + rows_);
  std::vector<bool> inGrid(boxes_.size(), false);
  for (const Entry* e : gridded) {
    inGrid[static_cast<size_t>(e - boxes_.data())] = true;
    const uint64_t r0 = static_cast<uint64_t>((e->box.latLow - latBase_) >> latShift_);
    const uint64_t r1 = static_cast<uint64_t>((e->box.latHigh - latBase_) >> latShift_);
    const uint64_t c0 = static_cast<uint64_t>((e->box.lonLow - lonBase_) >> lonShift_);
    const uint64_t c1 = static_cast<uint64_t>((e->box.lonHigh - lonBase_) >> lonShift_);
    for (uint64_t r = r0; r <= r1; ++r)
      for (uint64_t c = c0; c <= c1; ++c) lists[r * cols_ + c].push_back(e->entry);
  }
  // A strip whose rows all lie in the grid joins every cell of them and
  // the row's list for the longitudes beyond it.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Entry& e = boxes_[i];
    if (!isStrip(e.box) || rows_ == 0 || e.box.latLow < latBase_) continue;
    const uint64_t r0 = static_cast<uint64_t>((e.box.latLow - latBase_) >> latShift_);
    const uint64_t r1 = static_cast<uint64_t>((e.box.latHigh - latBase_) >> latShift_);
    if (r1 >= rows_) continue;
    inGrid[i] = true;
    for (uint64_t r = r0; r <= r1; ++r) {
      for (uint64_t c = 0; c < cols_; ++c) lists[r * cols_ + c].push_back(e.entry);
      lists[rows_ * cols_ + r].push_back(e.entry);
    }
  }
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (!inGrid[i]) wide_.push_back(boxes_[i]);
  std::stable_sort(wide_.begin(), wide_.end(),
                   [](const Entry& a, const Entry& b) { return a.entry < b.entry; });
  starts_.assign(1, 0);
  items_.clear();
  occupied_.assign(lists.size() / 64 + 1, 0);
  rowOccupied_.assign(rows_ / 64 + 1, 0);
  for (size_t i = 0; i < lists.size(); ++i) {
    std::vector<uint32_t>& list = lists[i];
    if (!list.empty()) {
      occupied_[i / 64] |= uint64_t{1} << (i % 64);
      // A cell's row, or the row of a list for the longitudes beyond the grid.
      const uint64_t row = i < rows_ * cols_ ? i / cols_ : i - rows_ * cols_;
      rowOccupied_[row / 64] |= uint64_t{1} << (row % 64);
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    items_.insert(items_.end(), list.begin(), list.end());
    starts_.push_back(static_cast<uint32_t>(items_.size()));
  }
  boxes_.clear();
  boxes_.shrink_to_fit();

}

}  // namespace zw::preview
