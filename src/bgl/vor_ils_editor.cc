#include <array>
#include <cstdint>
#include <memory>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "zonelist/zone_entry.h"

namespace zw {

namespace {

// Record kinds of the VOR/ILS section.
constexpr uint8_t kFiller = 0;
constexpr uint8_t kSkipFive = 1;
constexpr uint8_t kVor = 4;
constexpr uint8_t kIls = 5;
constexpr uint8_t kSkipNine = 21;

// A VOR record is its kind byte and a 43-byte body; an ILS record has the
// same first 44 bytes and a second position after them, 53 bytes of body in
// all. Offsets below are within the body (record offset minus 1).
constexpr size_t kVorBodySize = 43;
constexpr size_t kIlsBodySize = 53;
constexpr size_t kLatitudeAt = 4;          // record bytes 5 to 7
constexpr size_t kLongitudeAt = 7;         // record bytes 8 to 10
constexpr size_t kSecondLatitudeAt = 43;   // record bytes 44 to 46
constexpr size_t kSecondLongitudeAt = 46;  // record bytes 47 to 49

// Sets the record's position fields to zero (an ILS record's second one
// too, which is never tested): `bytes` are its body as read, at bodyOffset
// in the file.
void Disable(SceneryFile& file, int64_t bodyOffset, const uint8_t* bytes, bool ils,
             float& fileDeletedCount) {
  if (ils) {
    DisablePositions(file, bodyOffset, bytes, kIlsBodySize,
                     {kLatitudeAt, kLongitudeAt, kSecondLatitudeAt, kSecondLongitudeAt},
                     fileDeletedCount);
  } else {
    DisablePositions(file, bodyOffset, bytes, kVorBodySize, {kLatitudeAt, kLongitudeAt},
                     fileDeletedCount);
  }
}

}  // namespace

void EditVorIlsSection(EditorContext& ctx, const std::string& name) {
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  const int32_t pointer = ReadSectionPointer(*file, kVorIlsSectionOffset);
  if (pointer <= 0) return;
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();
  const bool vorWanted = FlagSet(ctx.zone.vor);
  const bool ilsWanted = FlagSet(ctx.zone.ils);
  const bool wantedByKind[2] = {vorWanted, ilsWanted};
  const int64_t length = file->Length();

  // Zero filler does not end this section; the walk ends once it has passed
  // the end of the file.
  int64_t p = pointer;
  for (;;) {
    // The records that lie wholly in the view, stepped over in place, each
    // as the general step below takes it; kinds the section does not hold
    // and the last records of the view go there.
    const uint8_t* view = nullptr;
    const size_t n = file->ViewFrom(p, view);
    size_t i = 0;
    while (i + 1 + kIlsBodySize <= n) {
      const uint8_t* record = view + i;
      const uint8_t kind = record[0];
      if (kind == kVor || kind == kIls) {
        // VOR and ILS records alternate at random: their lengths and flags
        // are picked without a branch.
        const size_t ils = kind - kVor;
        if (wantedByKind[ils] &&
            zone.Contains(DecodePosition24Padded(record + 1 + kLatitudeAt),
                          DecodePosition24Padded(record + 1 + kLongitudeAt)))
          Disable(*file, p + static_cast<int64_t>(i) + 1, record + 1, ils != 0,
                  ctx.fileDeletedCount);
        i += 1 + kVorBodySize + ils * (kIlsBodySize - kVorBodySize);
      } else if (kind == kFiller) {
        i += 1;
      } else if (kind == kSkipFive) {
        i += 5;
      } else if (kind == kSkipNine) {
        i += 9;
      } else {
        break;
      }
    }
    p += static_cast<int64_t>(i);

    const uint8_t kind = file->ReadByte(p);
    if (kind == kFiller) {
      p += 1;
    } else if (kind == kSkipFive) {
      p += 5;
    } else if (kind == kSkipNine) {
      p += 9;
    } else if (kind == kVor || kind == kIls) {
      // The ILS body holds the VOR-shaped part first: one read serves both.
      const bool ils = kind == kIls;
      const size_t bodySize = ils ? kIlsBodySize : kVorBodySize;
      std::array<uint8_t, kIlsBodySize> body;
      const uint8_t* bytes = file->Fetch(p + 1, bodySize, body.data());
      const bool wanted = ils ? ilsWanted : vorWanted;
      if (wanted && zone.Contains(DecodePosition24(bytes + kLatitudeAt),
                                  DecodePosition24(bytes + kLongitudeAt)))
        Disable(*file, p + 1, bytes, ils, ctx.fileDeletedCount);
      p += 1 + bodySize;
    } else {
      return;  // a kind this section does not hold ends the walk
    }
    if (p > length) return;
  }
}

}  // namespace zw
