#include <cstdint>
#include <cstring>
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


}  // namespace

void EditComSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  int64_t p = ReadSectionPointer(*file, kComSectionOffset);
  if (p == 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();
  const int64_t length = file->Length();

  for (;;) {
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
                          DecodePosition24(bytes + kLongitudeAt))) {
          std::memmove(block, bytes, kComBlockSize);
          std::memset(block + kLatitudeAt, 0, 6);
          ctx.fileDeletedCount += 1;
          file->Write(p + 1, block, kComBlockSize);
        }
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
