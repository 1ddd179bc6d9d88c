#include <array>
#include <cstdint>
#include <memory>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"

namespace zw {

namespace {

// Record kinds of the NDB section.
constexpr uint8_t kFiller = 0;
constexpr uint8_t kNdb = 4;
constexpr uint8_t kSkipNine = 21;

// An NDB record is its kind byte and a 41-byte body; offsets below are
// within the body (record offset minus 1).
constexpr size_t kBodySize = 41;
constexpr size_t kLatitudeAt = 3;   // record bytes 4 to 6
constexpr size_t kLongitudeAt = 6;  // record bytes 7 to 9

// Sets the record's two position fields to zero: `bytes` are its body as
// read, at bodyOffset in the file.
void Disable(SceneryFile& file, int64_t bodyOffset, const uint8_t* bytes,
             float& fileDeletedCount) {
  DisablePositions(file, bodyOffset, bytes, kBodySize, {kLatitudeAt, kLongitudeAt},
                   fileDeletedCount);
}

}  // namespace

void EditNdbSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  const int32_t pointer = ReadSectionPointer(*file, kNdbSectionOffset);
  if (pointer <= 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();

  // Every step moves forward and bytes past the end read as zero, so a walk
  // that runs off the end meets two zero bytes and stops.
  int64_t p = pointer;
  for (;;) {
    // The records that lie wholly in the view, stepped over in place, each
    // as the general step below takes it; the section's end, kinds it does
    // not hold and the last records of the view go there.
    const uint8_t* view = nullptr;
    const size_t n = file->ViewFrom(p, view);
    size_t i = 0;
    while (i + 1 + kBodySize <= n) {
      const uint8_t* record = view + i;
      const uint8_t kind = record[0];
      if (kind == kNdb) {
        if (zone.Contains(DecodePosition24Padded(record + 1 + kLatitudeAt),
                          DecodePosition24Padded(record + 1 + kLongitudeAt)))
          Disable(*file, p + static_cast<int64_t>(i) + 1, record + 1, ctx.fileDeletedCount);
        i += 1 + kBodySize;
      } else if (kind == kSkipNine) {
        i += 9;
      } else if (kind == kFiller && record[1] != 0) {
        i += 1;
      } else {
        break;
      }
    }
    p += static_cast<int64_t>(i);

    const uint8_t kind = file->ReadByte(p);
    if (kind == kFiller) {
      p += 1;
      // Two zero bytes end the section; a single one is filler.
      if (file->ReadByte(p) == 0) return;
    } else if (kind == kSkipNine) {
      p += 9;
    } else if (kind == kNdb) {
      std::array<uint8_t, kBodySize> body;
      const uint8_t* bytes = file->Fetch(p + 1, kBodySize, body.data());
      if (zone.Contains(DecodePosition24(bytes + kLatitudeAt),
                        DecodePosition24(bytes + kLongitudeAt)))
        Disable(*file, p + 1, bytes, ctx.fileDeletedCount);
      p += 1 + kBodySize;
    } else {
      return;  // a kind this section does not hold ends the walk
    }
  }
}

}  // namespace zw
