// The zones of many entries by where they lie, so that a record is tested
// only against the entries whose zones could hold it. Each entry gives boxes
// of latitude and longitude values (as the files store them) outside which
// its tests are false; the index answers, for a position, the entries with
// a box that may hold it, in ascending order, each once.
#ifndef ZONEWIPE_PREVIEW_ZONE_INDEX_H_
#define ZONEWIPE_PREVIEW_ZONE_INDEX_H_

#include <cstdint>
#include <limits>
#include <vector>

#include "geo/zone.h"

namespace zw::preview {

class ZoneIndex {
 public:
  // Latitude values [latLow, latHigh] by longitude values [lonLow, lonHigh].
  struct Box {
    int64_t latLow, latHigh, lonLow, lonHigh;
  };

  // A box of `entry` (entries in ascending order, boxes of one entry
  // together); then Build, once.
  void Add(uint32_t entry, const Box& box);
  // The boxes outside which `zone.Contains` is false: its latitude band by
  // its longitude interval, and its band's strip right next to a circle's
  // centre latitude at every longitude.
  void AddZone(uint32_t entry, const ZoneThresholds& zone);
  void Build();

  // The test of a latitude alone, small enough for a walk's visitor to
  // hold by value: a bit for each row of 2^shift latitude values from base.
  struct LatitudeFilter {
    int64_t base = 0;
    int shift = 0;
    uint64_t rows = 0;
    const uint64_t* bits = nullptr;
    bool MayHold(int32_t latitude) const {
      const uint64_t row = static_cast<uint64_t>(int64_t{latitude} - base) >> shift;
      return row < rows && (bits[row / 64] >> (row % 64) & 1);
    }
  };
  // After Build; valid while the index lives unchanged. With boxes too
  // large for the grid, one row that holds every latitude.
  LatitudeFilter Latitudes() const {
    static constexpr uint64_t kEveryRow = 1;
    if (!wide_.empty()) return {std::numeric_limits<int32_t>::min(), 32, 1, &kEveryRow};
    return {latBase_, latShift_, rows_, rowOccupied_.data()};
  }

  // False when no box may hold a position of this latitude, whatever its
  // longitude: most records are turned away by it without their longitude.
  bool MayHoldLatitude(int32_t latitude) const { return Latitudes().MayHold(latitude); }

  // Calls f(entry) for each entry with a box that may hold the position.
  template <class F>
  void ForEach(int32_t latitude, int32_t longitude, F&& f) const {
    const uint32_t* a = nullptr;
    const uint32_t* end = nullptr;
    const uint64_t row = static_cast<uint64_t>(int64_t{latitude} - latBase_) >> latShift_;
    if (row < rows_) {
      const uint64_t col = static_cast<uint64_t>(int64_t{longitude} - lonBase_) >> lonShift_;
      // A longitude beyond the grid: the strips of the row alone.
      const uint64_t list = col < cols_ ? row * cols_ + col : rows_ * cols_ + row;
      // Most lists are empty: a bit each says so without the lists' memory.
      if (occupied_[list / 64] >> (list % 64) & 1) {
        a = items_.data() + starts_[list];
        end = items_.data() + starts_[list + 1];
      }
    }
    if (wide_.empty()) {
      for (; a < end; ++a) f(*a);
      return;
    }
    // The cell's entries merged with the wide boxes that hold the position.
    uint32_t last = UINT32_MAX;
    size_t w = 0;
    for (;;) {
      while (w < wide_.size() && !Holds(wide_[w].box, latitude, longitude)) ++w;
      uint32_t next;
      if (w < wide_.size() && (a == end || wide_[w].entry <= *a)) {
        next = wide_[w++].entry;
      } else if (a < end) {
        next = *a++;
      } else {
        break;
      }
      if (next != last) f(next);
      last = next;
    }
  }

 private:
  struct Entry {
    uint32_t entry;
    Box box;
  };
  static bool Holds(const Box& b, int64_t latitude, int64_t longitude) {
    return b.latLow <= latitude && latitude <= b.latHigh && b.lonLow <= longitude &&
           longitude <= b.lonHigh;
  }

  std::vector<Entry> boxes_;
  // A grid of cells of 2^latShift_ by 2^lonShift_ values from (latBase_,
  // lonBase_): each cell's entries, then each row's entries for the
  // longitudes beyond the grid, as lists in items_ from starts_.
  int64_t latBase_ = 0, lonBase_ = 0;
  int latShift_ = 0, lonShift_ = 0;
  uint64_t rows_ = 0, cols_ = 0;
  std::vector<uint32_t> starts_{0};
  std::vector<uint32_t> items_;
  std::vector<uint64_t> occupied_;  // bit i: list i has entries
  std::vector<uint64_t> rowOccupied_;  // bit r: some list of row r has entries
  // The boxes too large for the grid, tested one by one.
  std::vector<Entry> wide_;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ZONE_INDEX_H_
