// The zones of many entries by where they lie, so that a record is tested
// only against the entries whose zones could hold it. Each entry gives boxes
// of latitude and longitude values (as the files store them) outside which
// its tests are false; the index answers, for a position, the entries with
// a box that may hold it, in ascending order, each once.
#ifndef ZONEWIPE_PREVIEW_ZONE_INDEX_H_
#define ZONEWIPE_PREVIEW_ZONE_INDEX_H_

#include <algorithm>
#include <cstdint>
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
  // hold by value: a byte for each row of 2^shift latitude values from
  // base, set where a box holds some latitude of the row. Kept to a few
  // instructions, as it is made of every record: in 32 bits, where a
  // latitude far below base may wrap round into the rows (a false "may
  // hold", which the index's own tests then turn away).
  struct LatitudeFilter {
    uint32_t base = 0;
    int shift = 0;
    uint32_t rows = 0;
    const uint8_t* held = nullptr;
    bool MayHold(int32_t latitude) const {
      const uint32_t row = (static_cast<uint32_t>(latitude) - base) >> shift;
      return row < rows && held[row];
    }
  };
  // After Build; valid while the index lives unchanged.
  LatitudeFilter Latitudes() const {
    return {static_cast<uint32_t>(filterBase_), filterShift_, filterRows_, filter_.data()};
  }

  // False when no box may hold a position of this latitude, whatever its
  // longitude: most records are turned away by it without their longitude.
  bool MayHoldLatitude(int32_t latitude) const { return Latitudes().MayHold(latitude); }

  // False when ForEach would name no entry for the position: the test of
  // its cell and its strips' row alone, without their lists.
  bool MayHold(int32_t latitude, int32_t longitude) const {
    const uint64_t row = static_cast<uint64_t>(int64_t{latitude} - latBase_) >> latShift_;
    if (row < rows_) {
      const uint64_t col = static_cast<uint64_t>(int64_t{longitude} - lonBase_) >> lonShift_;
      const uint64_t list = row * cols_ + col;
      if (col < cols_ && (occupied_[list / 64] >> (list % 64) & 1)) return true;
    }
    const uint64_t stripRow = static_cast<uint64_t>(int64_t{latitude} - stripBase_) >> stripShift_;
    return !wide_.empty() ||
           (stripRow < stripRows_ && stripStarts_[stripRow] != stripStarts_[stripRow + 1]);
  }

  // Calls f(entry) for each entry with a box that may hold the position.
  template <class F>
  void ForEach(int32_t latitude, int32_t longitude, F&& f) const {
    const uint32_t* a = nullptr;
    const uint32_t* aEnd = nullptr;
    const uint64_t row = static_cast<uint64_t>(int64_t{latitude} - latBase_) >> latShift_;
    if (row < rows_) {
      const uint64_t col = static_cast<uint64_t>(int64_t{longitude} - lonBase_) >> lonShift_;
      const uint64_t list = row * cols_ + col;
      // Most cells are empty: a bit each says so without the lists' memory.
      if (col < cols_ && (occupied_[list / 64] >> (list % 64) & 1)) {
        a = items_.data() + starts_[list];
        aEnd = items_.data() + starts_[list + 1];
      }
    }
    const Entry* s = nullptr;
    const Entry* sEnd = nullptr;
    const uint64_t stripRow = static_cast<uint64_t>(int64_t{latitude} - stripBase_) >> stripShift_;
    if (stripRow < stripRows_) {
      s = stripItems_.data() + stripStarts_[stripRow];
      sEnd = stripItems_.data() + stripStarts_[stripRow + 1];
    }
    if (s == sEnd && wide_.empty()) {
      for (; a < aEnd; ++a) f(*a);
      return;
    }
    // The cell's entries merged with the strips and the wide boxes that
    // hold the position.
    const Entry* w = wide_.data();
    const Entry* const wEnd = w + wide_.size();
    uint32_t last = UINT32_MAX;
    for (;;) {
      while (s < sEnd && !Holds(s->box, latitude, longitude)) ++s;
      while (w < wEnd && !Holds(w->box, latitude, longitude)) ++w;
      uint32_t next = UINT32_MAX;
      if (a < aEnd) next = *a;
      if (s < sEnd) next = std::min(next, s->entry);
      if (w < wEnd) next = std::min(next, w->entry);
      if (next == UINT32_MAX) return;
      if (a < aEnd && *a == next) ++a;
      if (s < sEnd && s->entry == next) ++s;
      if (w < wEnd && w->entry == next) ++w;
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
  void BuildGrid(const std::vector<const Entry*>& boxes);
  void BuildStrips(const std::vector<const Entry*>& strips);
  void BuildFilter();

  std::vector<Entry> boxes_;
  // A grid of cells of 2^latShift_ by 2^lonShift_ values from (latBase_,
  // lonBase_): each cell's entries, as lists in items_ from starts_.
  int64_t latBase_ = 0, lonBase_ = 0;
  int latShift_ = 0, lonShift_ = 0;
  uint64_t rows_ = 0, cols_ = 0;
  std::vector<uint32_t> starts_{0};
  std::vector<uint32_t> items_;
  std::vector<uint64_t> occupied_;  // bit i: list i has entries
  // The boxes over every longitude (a circle's strips are a few latitude
  // values high): by rows of 2^stripShift_ latitude values from
  // stripBase_, each row's boxes in stripItems_ from stripStarts_, each
  // tested as it stands.
  int64_t stripBase_ = 0;
  int stripShift_ = 0;
  uint64_t stripRows_ = 0;
  std::vector<uint32_t> stripStarts_{0};
  std::vector<Entry> stripItems_;
  // The boxes too large for the grid, tested one by one.
  std::vector<Entry> wide_;
  // The latitude filter's rows.
  int64_t filterBase_ = 0;
  int filterShift_ = 0;
  uint32_t filterRows_ = 0;
  std::vector<uint8_t> filter_{0};
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ZONE_INDEX_H_
