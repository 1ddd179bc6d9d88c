#include <cstdint>
#include <memory>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"

namespace zw {

namespace {

// Record kinds of the COM section.
constexpr uint8_t kFiller = 0;
constexpr uint8_t kLengthBlock = 1;
constexpr uint8_t kComFrequency = 4;
constexpr uint8_t kFixedNine = 21;

// A COM frequency record is read and written back as the 35 bytes after its
// kind byte, whatever its length; offsets below are within that block.
constexpr size_t kComBlockSize = 35;
constexpr size_t kLatitudeAt = 2;   // record byte 3
constexpr size_t kLongitudeAt = 5;  // record byte 6
constexpr size_t kLengthAt = 9;     // record byte 10

// Sets the record's two position fields to zero: `bytes` are its block as
// read, at blockOffset in the file.
void Disable(SceneryFile& file, int64_t blockOffset, const uint8_t* bytes,
             float& fileDeletedCount) {
  DisablePositions(file, blockOffset, bytes, kComBlockSize, {kLatitudeAt, kLongitudeAt},
                   fileDeletedCount);
}

}  // namespace

void EditComSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  int64_t p = ReadSectionPointer(*file, kComSectionOffset);
  if (p == 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();
  const int64_t length = file->Length();

  for (;;) {
    // The records whose block lies wholly in the view, stepped over in
    // place, each as the general step below takes it; a record that would
    // end the walk, and the last records of the view, go there.
    const uint8_t* view = nullptr;
    const size_t n = file->ViewFrom(p, view);
    size_t i = 0;
    while (i + 1 + kComBlockSize <= n) {
      const uint8_t* record = view + i;
      const uint8_t kind = record[0];
      if (kind == kComFrequency) {
        const uint8_t* bytes = record + 1;
        const int16_t recordLength = Int16At(bytes + kLengthAt);
        if (recordLength <= 0) break;
        if (zone.Contains(DecodePosition24Padded(bytes + kLatitudeAt),
                          DecodePosition24Padded(bytes + kLongitudeAt)))
          Disable(*file, p + static_cast<int64_t>(i) + 1, bytes, ctx.fileDeletedCount);
        i += static_cast<size_t>(recordLength);
      } else {
        // Fillers, kind 21 and blocks come in any order: their step is
        // picked without a branch on which one it is.
        const int16_t blockLength = Int16At(record + 1);
        const int64_t step = kind == kLengthBlock ? blockLength
                             : kind == kFixedNine ? 9
                             : kind == kFiller    ? 1
                                                  : 0;
        if (step <= 0) break;  // includes a block length of 0 or less
        i += static_cast<size_t>(step);
      }
    }
    p += static_cast<int64_t>(i);
    // A long record or block can end past the view, and past the file.
    if (p > length) return;

    // A negative offset throws here: the section pointer may be negative.
    switch (file->ReadByte(p)) {
      case kFiller:
        p += 1;
        break;
      case kFixedNine:
        p += 9;
        break;
      case kLengthBlock: {
        const int16_t blockLength = file->ReadInt16(p + 1);
        // A length of 0 or less would stall the walk or send it back.
        if (blockLength <= 0) return;
        p += blockLength;
        break;
      }
      case kComFrequency: {
        uint8_t block[kComBlockSize];
        const uint8_t* bytes = file->Fetch(p + 1, kComBlockSize, block);
        const int16_t recordLength = Int16At(bytes + kLengthAt);
        if (zone.Contains(DecodePosition24(bytes + kLatitudeAt),
                          DecodePosition24(bytes + kLongitudeAt)))
          Disable(*file, p + 1, bytes, ctx.fileDeletedCount);
        // 0 ends the section; a negative length would send the walk back.
        if (recordLength <= 0) return;
        p += recordLength;
        break;
      }
      default:
        return;
    }
    if (p > length) return;
  }
}

}  // namespace zw
