#include <cstdint>
#include <cstring>
#include <memory>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"

namespace zw {

namespace {

// Record kinds of the scenery-object section.
constexpr uint8_t kFiller = 0;
constexpr uint8_t kObject5 = 5;
constexpr uint8_t kObject8 = 8;
constexpr uint8_t kObject11 = 11;
constexpr uint8_t kFixedNine = 21;
constexpr uint8_t kFixed140 = 37;

// An object record is read and written back as the 14 bytes after its kind
// byte; offsets below are within that block.
constexpr size_t kObjectBlockSize = 14;
constexpr size_t kLatitudeAt = 0;   // record byte 1
constexpr size_t kLongitudeAt = 4;  // record byte 5
constexpr size_t kLengthAt = 9;     // record byte 10



// value / 2^shift rounded to the nearest integer, exact halves to even.
int32_t DivideRoundHalfEven(int32_t value, int shift) {
  const int64_t divisor = int64_t{1} << shift;
  int64_t quotient = static_cast<int64_t>(value) >> shift;  // floor
  const int64_t remainder = static_cast<int64_t>(value) - quotient * divisor;
  if (2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1)))
    ++quotient;
  return static_cast<int32_t>(quotient);
}

}  // namespace

void EditSceneSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  uint8_t pointer[4];
  // The walk goes on only while no read has run past the end of the file;
  // the pointer read counts.
  bool whole = file->Get(kSceneSectionOffset, pointer, sizeof pointer);
  int64_t p = Int32At(pointer);
  if (p == 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();

  while (whole) {
    uint8_t kind = 0;
    whole = file->Get(p, &kind, 1);  // throws for a negative offset
    switch (kind) {
      case kFiller:
        p += 1;
        break;
      case kFixedNine:
        p += 9;
        break;
      case kFixed140:
        p += 140;
        break;
      case kObject5:
      case kObject8:
      case kObject11: {
        uint8_t block[kObjectBlockSize];
        const uint8_t* bytes = file->Fetch(p + 1, kObjectBlockSize, block, whole);
        const int32_t latitude = DivideRoundHalfEven(Int32At(bytes + kLatitudeAt), 1);
        const int32_t longitude = DivideRoundHalfEven(Int32At(bytes + kLongitudeAt), 8);
        const int16_t recordLength = Int16At(bytes + kLengthAt);
        if (zone.Contains(latitude, longitude)) {
          ctx.fileDeletedCount += 1;
          std::memmove(block, bytes, kObjectBlockSize);
          std::memset(block + kLatitudeAt, 0, 8);
          file->Write(p + 1, block, kObjectBlockSize);
        }
        // A length of 0 or less would stall the walk or send it back.
        if (recordLength <= 0) return;
        p += recordLength;
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace zw
