// One walk per section kind. Each follows its header pointer and steps
// through the section's records, handing each record it distinguishes to a
// visitor, which decides what to do with it; the walk goes on from the
// bytes as they were read. Every walk ends on any bytes: each step moves
// forward, and bytes past the end read as zero.
//
// The visitor is a template parameter:
//   template <class Layout> void Met(int64_t offset, const uint8_t* record);
//       a record of that layout at `offset`; `record` holds at least
//       Layout::kReadable bytes from its kind byte (zero past the end).
//   template <class A, class B> void MetOneOf(int64_t offset,
//                                             const uint8_t* record, bool b);
//       Met<B> when b, else Met<A>: two layouts that share their position
//       fields, told apart without a branch where that pays.
//   bool WalkRow(int16_t row);
//       texture grids: whether the run of that row is walked.
//   void Cell(int64_t offset, const uint8_t* record, int16_t row);
//       a TexCellRecord of a walked row; `record` holds its first 5 bytes.
// The visitor may write to the file; the bytes a walk holds stay valid
// across a write (a SceneryFile's view shows its own writes).
#ifndef ZONEWIPE_BGL_SECTION_WALKS_H_
#define ZONEWIPE_BGL_SECTION_WALKS_H_

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"
#include "platform/platform_error.h"
#include "zonelist/object_kinds.h"

namespace zw {

// Steps through a section from `start` until the position has passed
// `last` or `step` ends the walk. `step(record, offset)` handles the record
// at `offset`, whose first kSpan bytes `record` holds (zero past the end of
// the file), and returns how far the walk moves on, 0 or less to end it.
// The records that lie wholly in the file's view are stepped over in place
// (an index into the view, one comparison per record); at the view's edge
// the next record is read into a buffer, which refills the view. A negative
// position throws PlatformError. The walk must be the file's only reader
// while it runs: writes do not move the view (a SceneryFile's view shows its
// own writes), another read may. The step is taken by value: the walk's
// own copy, which the compiler can keep in registers.
template <size_t kSpan, class Step>
void WalkRecords(SceneryFile& file, int64_t start, int64_t last, Step step) {
  uint8_t buffer[kSpan];
  int64_t p = start;
  for (;;) {
    const SceneryFile::Window view = file.View();
    const uint64_t starts = view.size >= kSpan ? view.size - kSpan + 1 : 0;
    // A position below the view wraps round to a large index.
    uint64_t i = static_cast<uint64_t>(p - view.begin);
    while (i < starts) {
      const int64_t moved = step(view.data + i, view.begin + static_cast<int64_t>(i));
      if (moved <= 0) return;
      i += static_cast<uint64_t>(moved);
    }
    p = view.begin + static_cast<int64_t>(i);
    if (p > last) return;
    const int64_t moved = step(file.Fetch(p, kSpan, buffer), p);
    if (moved <= 0) return;
    p += moved;
    if (p > last) return;
  }
}

inline constexpr int64_t kNoEnd = INT64_MAX;

// The NDB section: filler (two zero bytes end it), skip records, NDB records.
template <class Visitor>
void WalkNdbSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kNdbSection);
  if (start <= 0) return;
  WalkRecords<NdbRecord::kSize>(file, start, kNoEnd, [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    if (kind == NdbRecord::kKind) {
      visitor.template Met<NdbRecord>(at, r);
      return NdbRecord::kSize;
    }
    if (kind == SkipRecord::kKind) return SkipRecord::kSize;
    // A single zero byte is filler; two end the section, as does a kind
    // this section does not hold.
    return kind == 0 && r[1] != 0 ? 1 : 0;
  });
}

// The VOR/ILS section: zero filler does not end it; it ends at a kind it
// does not hold or once the walk has passed the end of the file.
template <class Visitor>
void WalkVorIlsSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kVorIlsSection);
  if (start <= 0) return;
  WalkRecords<IlsRecord::kSize>(file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    if (kind == VorRecord::kKind || kind == IlsRecord::kKind) {
      // VOR and ILS records come in any order: the visitor and the step
      // tell them apart without a branch.
      const bool ils = kind == IlsRecord::kKind;
      visitor.template MetOneOf<VorRecord, IlsRecord>(at, r, ils);
      return VorRecord::kSize + ils * (IlsRecord::kSize - VorRecord::kSize);
    }
    return kind == 0 ? 1 : kind == 1 ? 5 : kind == SkipRecord::kKind ? SkipRecord::kSize : 0;
  });
}

// The marker section: markers, filler (two zero bytes end it), skip
// records and records whose second byte gives their length; kind 1 ends it,
// and so does passing the end of the file.
template <class Visitor>
void WalkMarkerSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kMarkerSection);
  if (start <= 0) return;
  // The step over a record that is not a marker: 9 for kind 21, kByLength
  // for a length-prefixed record, kFiller for filler, 0 for the kinds that
  // end the walk.
  static constexpr uint8_t kByLength = 255;
  static constexpr uint8_t kFiller = 254;
  static constexpr auto kStep = [] {
    std::array<uint8_t, 256> step{};
    step[0] = kFiller;
    step[SkipRecord::kKind] = static_cast<uint8_t>(SkipRecord::kSize);
    for (uint8_t kind : {7, 60, 62, 100, 101}) step[kind] = kByLength;
    return step;
  }();
  WalkRecords<MarkerRecord::kSize>(file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    if (kind >= MarkerRecord::kFirstKind && kind <= MarkerRecord::kLastKind) {
      visitor.template Met<MarkerRecord>(at, r);
      return MarkerRecord::kSize;
    }
    // Filler, kind 21 and the length-prefixed kinds come in any order:
    // their step is picked without a branch on which one it is; 0 (the end)
    // for kind 1, kinds it does not hold, a length of 0 and two zero bytes
    // (a single one is filler).
    const uint8_t fixed = kStep[kind];
    return fixed == kByLength ? r[1] : fixed == kFiller ? (r[1] != 0) : fixed;
  });
}

// The COM section: filler, length blocks (kind 1), skip records and COM
// frequency records; it ends at a kind it does not hold, at a length of 0
// or less, and once the walk has passed the end of the file. A negative
// section pointer makes the first read fail.
template <class Visitor>
void WalkComSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kComSection);
  if (start == 0) return;
  WalkRecords<1 + ComFrequencyRecord::kBlockSize>(
      file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
        const uint8_t kind = r[0];
        if (kind == ComFrequencyRecord::kKind) {
          // Tested whatever its length; the length is taken as read, and 0
          // or less ends the walk.
          const int16_t length = Int16At(r + ComFrequencyRecord::kLength.at);
          visitor.template Met<ComFrequencyRecord>(at, r);
          return length;
        }
        // Filler, length blocks and skip records come in any order: their
        // step is picked without a branch on which one it is; 0 for the
        // kinds that end the walk. A block length of 0 or less ends it too.
        const int16_t blockLength = Int16At(r + 1);
        return kind == 1                  ? blockLength
               : kind == SkipRecord::kKind ? SkipRecord::kSize
               : kind == 0                 ? 1
                                           : 0;
      });
}

// The scenery-object section: filler, skip records, 140-byte records of
// kind 37 and object records. It goes on only while no read has run past
// the end of the file (the pointer's read counts). A negative pointer makes
// the first read fail.
template <class Visitor>
void WalkSceneSection(SceneryFile& file, Visitor& visitor) {
  const int64_t length = file.Length();
  if (BglHeader::kSceneSection + 4 > length) return;  // the pointer's read is short
  const int64_t start = ReadSectionPointer(file, BglHeader::kSceneSection);
  if (start == 0) return;
  // A kind byte at or past the end reads as 0, a short read: the walk ends.
  WalkRecords<SceneryObjectRecord::kReadable>(file, start, length - 1, [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    if (SceneryObjectRecord::IsKind(kind)) {
      const int16_t step = Int16At(r + SceneryObjectRecord::kLength.at);
      visitor.template Met<SceneryObjectRecord>(at, r);
      // A record cut short by the end of the file ends the walk; a length of
      // 0 or less would stall it or send it back.
      return at + static_cast<int64_t>(SceneryObjectRecord::kReadable) > length ? 0 : step;
    }
    return kind == 0 ? 1 : kind == SkipRecord::kKind ? SkipRecord::kSize : kind == 37 ? 140 : 0;
  });
}

// The failure of a texture walk past that bound, naming the file.
inline PlatformError TexWorkBoundError(const std::string& name) {
  return PlatformError("cannot edit " + name + ": texture directory revisits one run too often");
}

// How many run records one texture walk may step over per byte of the
// file before it ends as a failure: a directory whose entries keep sending
// the walk back over one run would otherwise cost entries x run length.
inline constexpr int64_t kTexStepsPerByte = 1;

// The texture grid of one level: a row directory of TexDirectoryEntry (the
// entry of kind 0 the last), each row a run of TexCellRecord and
// TexRunRecord. Rows the visitor declines are not walked; their only effect
// would be the failure of a first read before the start of the file (later
// records only lie further on), which stays. False when the walk stopped
// because it had stepped over more than kTexStepsPerByte run records per
// byte of the file.
template <class Visitor>
bool WalkTexSection(SceneryFile& file, int level, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::TexSection(level));
  if (start <= 0) return true;
  const int64_t length = file.Length();
  int64_t steps = kTexStepsPerByte * length;
  // Two readers of one file: each read asks the file's own view.
  uint8_t entryBuffer[TexDirectoryEntry::kSize];
  uint8_t runBuffer[TexRunRecord::kHeadSize];
  auto entryAt = [&](int64_t at) { return file.Fetch(at, sizeof entryBuffer, entryBuffer); };
  auto runAt = [&](int64_t at) { return file.Fetch(at, sizeof runBuffer, runBuffer); };
  // Positions are 64-bit: the section start plus a run offset can pass 2^31.
  int64_t p = start;
  uint8_t entryKind = 1;
  while (entryKind != 0 && p + 1 < length) {
    const uint8_t* e = entryAt(p);
    p += TexDirectoryEntry::kSize;
    entryKind = e[TexDirectoryEntry::kKind.at];
    const int16_t row = Int16At(e + TexDirectoryEntry::kRow.at);
    int64_t q = start + Int32At(e + TexDirectoryEntry::kRunOffset.at);
    if (!visitor.WalkRow(row)) {
      if (q < 0) runAt(q);  // throws
      continue;
    }
    for (;;) {
      if (--steps < 0) return false;
      const uint8_t* r = runAt(q);  // throws for a negative offset
      const uint8_t op = r[0];
      if (op == TexCellRecord::kOp) {
        visitor.Cell(q, r, row);
        q += TexCellRecord::kSize;
      } else if (op == TexRunRecord::kOp) {
        const int64_t size = TexRunRecord::Size(Int16At(r + TexRunRecord::kFirst.at),
                                                Int16At(r + TexRunRecord::kLast.at));
        if (size <= 0) break;  // would stall the run or send it back
        q += size;
      } else {
        break;
      }
      if (!(q + 1 < length)) break;
    }
  }
  return true;
}

// The walk of `section` (for the texture grids, of `level`, 1 to 6) with
// `visitor`; false when a texture walk stopped at its work bound.
template <class Visitor>
bool WalkSectionWith(SceneryFile& file, SectionKind section, int level, Visitor& visitor) {
  switch (section) {
    case SectionKind::kCom: WalkComSection(file, visitor); return true;
    case SectionKind::kScene: WalkSceneSection(file, visitor); return true;
    case SectionKind::kNdb: WalkNdbSection(file, visitor); return true;
    case SectionKind::kMarker: WalkMarkerSection(file, visitor); return true;
    case SectionKind::kVorIls: WalkVorIlsSection(file, visitor); return true;
    case SectionKind::kTex: return WalkTexSection(file, level, visitor);
  }
  return true;
}

}  // namespace zw

#endif  // ZONEWIPE_BGL_SECTION_WALKS_H_
