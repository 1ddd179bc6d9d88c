// The marker section's records: markers and length-prefixed records.
#include "scenery_builder/scenery_builder.h"

#include <stdexcept>
#include <string>

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::CheckRange;
using record_bytes::Put24;

// The pattern covers bytes 1 to 10, so it must go in before the position. Bytes 1 and 8 to 10 keep
// it.
SceneryBuilder::RecordId SceneryBuilder::AddMarker(MarkerKind kind,
                                                   RawPosition at) {
  const auto k = static_cast<uint8_t>(kind);
  // A cast can put any byte value into MarkerKind, so the range is checked even though the
  // parameter is an enum.
  CheckRange(k, 4, 6, "marker kind");
  std::vector<uint8_t> b(11);
  b[0] = k;
  Pattern(b, 1, 11);
  Put24(b, 2, at.latitude);
  Put24(b, 5, at.longitude);
  return Append(Section::kMarker, std::move(b));
}

// The length is stored in one byte, hence the limit of 255. At the minimum of 2 the record is just
// its kind and length bytes, and Pattern fills nothing.
SceneryBuilder::RecordId SceneryBuilder::AddLengthPrefixed(uint8_t kind,
                                                           int length) {
  if (kind != 7 && kind != 60 && kind != 62 && kind != 100 && kind != 101)
    throw std::invalid_argument("length-prefixed record kind " +
                                std::to_string(kind) +
                                " is not 7, 60, 62, 100 or 101");
  CheckRange(length, 2, 255, "length-prefixed record length");
  std::vector<uint8_t> b(length);
  b[0] = kind;
  b[1] = static_cast<uint8_t>(length);
  Pattern(b, 2, b.size());
  return Append(Section::kMarker, std::move(b));
}

}  // namespace zw
