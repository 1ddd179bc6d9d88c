#include "bgl/position_record.h"

#include <cstring>

namespace zw {

void DisableIfInside(SceneryFile& file, const ZoneThresholds& zone,
                     int64_t bodyOffset, const uint8_t* bytes, size_t size,
                     std::initializer_list<size_t> fields, float& count) {
  const size_t* field = fields.begin();
  if (!zone.Contains(DecodePosition24(bytes + field[0]),
                     DecodePosition24(bytes + field[1])))
    return;
  // A copy: `bytes` may point into the file's own read window.
  uint8_t body[kMaxPositionBody];
  std::memcpy(body, bytes, size);
  for (size_t at : fields) body[at] = body[at + 1] = body[at + 2] = 0;
  count += 1;
  file.Write(bodyOffset, body, size);
}

}  // namespace zw
