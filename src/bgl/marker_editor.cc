#include <array>
#include <cstdint>
#include <memory>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"

namespace zw {

namespace {

// A marker record (kinds 4, 5, 6) is its kind byte and a 10-byte body;
// offsets below are within the body (record offset minus 1).
constexpr size_t kBodySize = 10;
constexpr size_t kLatitudeAt = 1;   // record bytes 2 to 4
constexpr size_t kLongitudeAt = 4;  // record bytes 5 to 7

bool IsMarker(uint8_t kind) { return kind == 4 || kind == 5 || kind == 6; }

// Records whose second byte gives their whole length (kOtherStep below
// lists them too).
bool IsLengthPrefixed(uint8_t kind) {
  return kind == 7 || kind == 60 || kind == 62 || kind == 100 || kind == 101;
}

// The in-place step over a record that is not a marker: 9 for kind 21,
// kByLength for a length-prefixed record, 0 for the kinds the general step
// takes (fillers, the section's end, kinds it does not hold).
constexpr uint8_t kByLength = 255;
constexpr std::array<uint8_t, 256> kOtherStep = [] {
  std::array<uint8_t, 256> step{};
  step[21] = 9;
  for (uint8_t kind : {7, 60, 62, 100, 101}) step[kind] = kByLength;
  return step;
}();

// Sets the record's two position fields to zero: `bytes` are its body as
// read, at bodyOffset in the file.
void Disable(SceneryFile& file, int64_t bodyOffset, const uint8_t* bytes,
             float& fileDeletedCount) {
  DisablePositions(file, bodyOffset, bytes, kBodySize, {kLatitudeAt, kLongitudeAt},
                   fileDeletedCount);
}

}  // namespace

void EditMarkerSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  const int32_t pointer = ReadSectionPointer(*file, kMarkerSectionOffset);
  if (pointer <= 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();
  const int64_t length = file->Length();

  int64_t p = pointer;
  for (;;) {
    // The records that lie wholly in the view, stepped over in place: the
    // kinds almost every record has, each as the general step below takes
    // it. Every other kind, and the last records of the view, go there.
    const uint8_t* view = nullptr;
    const size_t n = file->ViewFrom(p, view);
    size_t i = 0;
    while (i + 1 + kBodySize <= n) {
      const uint8_t* record = view + i;
      const uint8_t kind = record[0];
      if (IsMarker(kind)) {
        if (zone.Contains(DecodePosition24Padded(record + 1 + kLatitudeAt),
                          DecodePosition24Padded(record + 1 + kLongitudeAt)))
          Disable(*file, p + static_cast<int64_t>(i) + 1, record + 1, ctx.fileDeletedCount);
        i += 1 + kBodySize;
      } else {
        // Kind 21 and the length-prefixed kinds come in any order: their
        // step is picked without a branch on which one it is.
        const uint8_t fixed = kOtherStep[kind];
        const size_t step = fixed == kByLength ? record[1] : fixed;
        if (step == 0) break;  // includes a length of 0
        i += step;
      }
    }
    p += static_cast<int64_t>(i);
    // A length-prefixed record can end past the view, and past the file.
    if (p > length) return;

    const uint8_t kind = file->ReadByte(p);
    if (IsMarker(kind)) {
      std::array<uint8_t, kBodySize> body;
      const uint8_t* bytes = file->Fetch(p + 1, kBodySize, body.data());
      if (zone.Contains(DecodePosition24(bytes + kLatitudeAt),
                        DecodePosition24(bytes + kLongitudeAt)))
        Disable(*file, p + 1, bytes, ctx.fileDeletedCount);
      p += 1 + kBodySize;
    } else if (kind == 1) {
      return;  // end of the section
    } else if (kind == 0) {
      p += 1;
      // Two zero bytes end the section; a single one is filler.
      if (file->ReadByte(p) == 0) return;
    } else if (kind == 21) {
      p += 9;
    } else if (IsLengthPrefixed(kind)) {
      const uint8_t recordLength = file->ReadByte(p + 1);
      // A length of 0 would leave the walk where it is.
      if (recordLength == 0) return;
      p += recordLength;
    } else {
      return;  // a kind this section does not hold ends the walk
    }
    if (p > length) return;
  }
}

}  // namespace zw
