// The NDB section's records.
#include "scenery_builder/scenery_builder.h"

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::Put24;

// The latitude is also handed to Append, so that LaySection can stretch the section's latitude
// band over this record.
SceneryBuilder::RecordId SceneryBuilder::AddNdb(RawPosition at) {
  std::vector<uint8_t> b(42);
  b[0] = 4;
  Pattern(b, 1, 42);
  Put24(b, 4, at.latitude);
  Put24(b, 7, at.longitude);
  return Append(Section::kNdb, std::move(b), at.latitude);
}

}  // namespace zw
