// What an observer is told of a record a walk met: its kind, place and
// position, and the fields a disable changed.
#ifndef ZONEWIPE_BGL_RECORD_REPORT_H_
#define ZONEWIPE_BGL_RECORD_REPORT_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/record_observer.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"

namespace zw {

// A field's bytes as an unsigned little-endian number.
inline int32_t FieldValue(const uint8_t* r, RecordField f) {
  uint32_t v = 0;
  for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | r[f.at + i];
  return static_cast<int32_t>(v);
}

// A record of layout L at `offset`, from its bytes as read, not disabled.
template <class L>
RecordMet DescribeRecord(int64_t offset, const uint8_t* r) {
  RecordMet met{};
  met.kind = L::kObject;
  met.recordKind = r[0];
  met.offset = offset;
  met.latitude = LatitudeToDegrees(L::LatitudeValue(r));
  met.longitude = LongitudeToDegrees(L::LongitudeValue(r));
  met.positionFields[0] = FieldValue(r, L::kLatitude);
  met.positionFields[1] = FieldValue(r, L::kLongitude);
  return met;
}

// A texture cell at `offset` of a row of the grid of `level`; a cell
// without a place (TexCellCentre is empty) lies at NaN, NaN.
// The cell with its centre already found.
inline RecordMet DescribeCell(int level, int64_t offset, const uint8_t* r, int16_t row,
                              const std::optional<TexCellPosition>& centre) {
  RecordMet met{};
  met.kind = ObjectKind::kTexture;
  met.recordKind = r[0];
  met.level = level;
  met.offset = offset;
  met.latitude = centre ? centre->latitude : std::nan("");
  met.longitude = centre ? centre->longitude : std::nan("");
  met.positionFields[0] = Int16At(r + TexCellRecord::kColumn.at);
  met.positionFields[1] = row;
  return met;
}
inline RecordMet DescribeCell(const LatitudeBands& bands, int level, int64_t offset,
                              const uint8_t* r, int16_t row) {
  return DescribeCell(
      level, offset, r, row,
      TexCellCentre(bands, Int16At(r + TexCellRecord::kColumn.at), row, levelScale(level)));
}

// Adds to `met` the field of the record at `offset` (bytes `before` as
// read, `after` as written), as far as it lies inside a file of `length`
// bytes.
inline void AddFieldChange(RecordMet& met, int64_t offset, RecordField field,
                           const uint8_t* before, const uint8_t* after, int64_t length) {
  const int64_t at = offset + field.at;
  const int64_t inside = std::min<int64_t>(field.size, length - at);
  if (inside <= 0 || met.fieldCount >= static_cast<int>(std::size(met.fields))) return;
  FieldChange& change = met.fields[met.fieldCount++];
  change.offset = at;
  change.size = static_cast<uint8_t>(inside);
  std::memcpy(change.before, before, static_cast<size_t>(inside));
  std::memcpy(change.after, after, static_cast<size_t>(inside));
}

}  // namespace zw

#endif  // ZONEWIPE_BGL_RECORD_REPORT_H_
