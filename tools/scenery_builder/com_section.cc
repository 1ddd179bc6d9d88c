// The COM section's records: frequencies and kind-1 blocks.
#include "scenery_builder/scenery_builder.h"

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::CheckRange;
using record_bytes::Put16;
using record_bytes::Put24;

// The pattern goes in first and the fields then overwrite parts of it. The length field takes
// bytes 10 and 11, hence the minimum of 12.
SceneryBuilder::RecordId SceneryBuilder::AddCom(RawPosition at, int length) {
  CheckRange(length, 12, 32767, "COM record length");
  std::vector<uint8_t> b(length);
  b[0] = 4;
  Pattern(b, 1, b.size());
  Put24(b, 3, at.latitude);
  Put24(b, 6, at.longitude);
  Put16(b, 10, length);
  return Append(Section::kCom, std::move(b));
}

// The length counts the kind byte and its own two bytes, so at the minimum of 3 Pattern has
// nothing to fill.
SceneryBuilder::RecordId SceneryBuilder::AddComBlock(int length) {
  CheckRange(length, 3, 32767, "COM block length");
  std::vector<uint8_t> b(length);
  b[0] = 1;
  Put16(b, 1, length);
  Pattern(b, 3, b.size());
  return Append(Section::kCom, std::move(b));
}

}  // namespace zw
