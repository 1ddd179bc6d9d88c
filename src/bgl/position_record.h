// The disable step shared by the editors whose records hold 24-bit position
// fields (VOR/ILS, NDB, markers, COM frequencies).
#ifndef ZONEWIPE_BGL_POSITION_RECORD_H_
#define ZONEWIPE_BGL_POSITION_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "bgl/scenery_file.h"
#include "geo/zone.h"

namespace zw {

// The longest record body handled this way (an ILS record's).
inline constexpr size_t kMaxPositionBody = 53;

// `bytes` is the record body as read: the `size` bytes at `bodyOffset` of
// the file. `fields` are offsets in the body of 24-bit position fields; the
// first two are the latitude and longitude tested. When that position is in
// the zone, every listed field is set to zero, the body is written back with
// one write and 1 is added to `count`.
void DisableIfInside(SceneryFile& file, const ZoneThresholds& zone,
                     int64_t bodyOffset, const uint8_t* bytes, size_t size,
                     std::initializer_list<size_t> fields, float& count);

}  // namespace zw

#endif  // ZONEWIPE_BGL_POSITION_RECORD_H_
