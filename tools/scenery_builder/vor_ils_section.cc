// The VOR/ILS section's records.
#include "scenery_builder/scenery_builder.h"

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::Put24;

// Pattern's range covers the position bytes, so the coordinates must be written after it. The
// latitude also goes to Append separately.
SceneryBuilder::RecordId SceneryBuilder::AddVor(RawPosition at) {
  std::vector<uint8_t> b(44);
  b[0] = 4;
  Pattern(b, 1, 44);
  Put24(b, 5, at.latitude);
  Put24(b, 8, at.longitude);
  return Append(Section::kVorIls, std::move(b), at.latitude);
}

// Keeps the first position at the same offsets as AddVor and puts the second at byte 44, again
// after Pattern.
SceneryBuilder::RecordId SceneryBuilder::AddIls(RawPosition at,
                                                RawPosition second) {
  std::vector<uint8_t> b(54);
  b[0] = 5;
  Pattern(b, 1, 54);
  Put24(b, 5, at.latitude);
  Put24(b, 8, at.longitude);
  Put24(b, 44, second.latitude);
  Put24(b, 47, second.longitude);
  return Append(Section::kVorIls, std::move(b), at.latitude);
}

}  // namespace zw
