// The scenery-object section's records: objects and kind-37 records.
#include "scenery_builder/scenery_builder.h"

#include <stdexcept>
#include <string>

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::Check24;
using record_bytes::CheckRange;
using record_bytes::Put16;
using record_bytes::Put32;

SceneryBuilder::RecordId SceneryBuilder::AddObject(uint8_t kind,
                                                   RawPosition at,
                                                   int length) {
  // Values that fit 24 bits keep their finer-scale fields inside 32 bits.
  Check24(at.latitude);
  Check24(at.longitude);
  // The checks above keep both products in range: 8388607 * 256 is 2147483392, and -8388608 * 256
  // is exactly the smallest int32_t.
  return AddObjectFields(kind, at.latitude * 2, at.longitude * 256, length);
}

// Any 32-bit value is accepted for the two fields, which fill bytes 1 to 8. Byte 9 keeps the
// pattern, and the length ends at byte 11, hence the minimum of 12.
SceneryBuilder::RecordId SceneryBuilder::AddObjectFields(uint8_t kind,
                                                         int32_t latitudeField,
                                                         int32_t longitudeField,
                                                         int length) {
  if (kind != 5 && kind != 8 && kind != 11)
    throw std::invalid_argument("scenery object kind " + std::to_string(kind) +
                                " is not 5, 8 or 11");
  CheckRange(length, 12, 32767, "scenery object length");
  std::vector<uint8_t> b(length);
  b[0] = kind;
  Pattern(b, 1, b.size());
  Put32(b, 1, latitudeField);
  Put32(b, 5, longitudeField);
  Put16(b, 10, length);
  return Append(Section::kScene, std::move(b));
}

// The size is fixed and the record carries no length field; everything after the kind byte is
// pattern.
SceneryBuilder::RecordId SceneryBuilder::AddKind37() {
  std::vector<uint8_t> b(140);
  b[0] = 37;
  Pattern(b, 1, b.size());
  return Append(Section::kScene, std::move(b));
}

}  // namespace zw
