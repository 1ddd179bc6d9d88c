// One walk per section kind. Each follows its header pointer and steps
// through the section's records, handing each record it distinguishes to a
// visitor, which decides what to do with it; the walk goes on from the
// bytes as they were read. Every walk ends on any bytes: each step moves
// forward, and bytes past the end read as zero.
//
// The visitor is a template parameter, a SectionVisitor (section_visitor.h
// lists its calls). A visitor that also has
//   void Stepped(WalkRead what, int64_t at, uint64_t bytes);
// is told, before it hears of the record there, which bytes each step
// looked at to find its way (see TellRead); the others cost nothing for it.
// A forward walk's steps follow one another: each starts where the one
// before it moved on to.
// The visitor may write to the file; the bytes a walk holds stay valid
// across a write (a SceneryFile's view shows its own writes).
#ifndef ZONEWIPE_BGL_SECTION_WALKS_H_
#define ZONEWIPE_BGL_SECTION_WALKS_H_

#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"
#include "bgl/section_visitor.h"
#include "platform/disk.h"
#include "platform/platform_error.h"
#include "zonelist/object_kinds.h"

namespace zw {

// Steps through a section from `start` until the position has passed
// `last` or `step` ends the walk. `step(record, offset)` handles the record
// at `offset`, whose first kSpan bytes `record` holds (zero past the end of
// the file), and returns how far the walk moves on, 0 or less to end it.
// The records that lie wholly in the file's view are stepped over in place
// (a pointer into the view, one comparison per record); at the view's edge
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
    if (i < starts) {
      // By a pointer into the view: where a record's length gives the
      // step, the next record's address is one addition after its load.
      const uint8_t* r = view.data + i;
      const uint8_t* const stop = view.data + starts;
      for (;;) {
        const int64_t moved = step(r, view.begin + (r - view.data));
        if (moved <= 0) return;
        // Tested before the move, which keeps the pointer inside the view.
        if (static_cast<uint64_t>(moved) >= static_cast<uint64_t>(stop - r)) {
          i = static_cast<uint64_t>(r - view.data) + static_cast<uint64_t>(moved);
          break;
        }
        r += moved;
      }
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

// What a walk reads to find its way: the header's section pointer, a record
// of a forward walk (its kind, and where the step depends on them its
// second byte or its length), a texture run's record (the runs lie where
// the directory sends the walk, in any order), or a texture directory
// entry.
enum class WalkRead { kPointer, kRecord, kRunRecord, kDirectory };

// Tells a visitor that asks for it that the walk read the bytes of `bytes`
// (bit i: the byte at + i) at `at`. The fields a visitor reads itself are
// its own to tell.
template <class Visitor>
inline void TellRead(Visitor& visitor, WalkRead what, int64_t at, uint64_t bytes) {
  if constexpr (requires { visitor.Stepped(what, at, bytes); }) visitor.Stepped(what, at, bytes);
}

// A table by kind byte: `entries` gives kinds and their values, the rest
// are 0. The walks look up the step over the records they pass over unread
// instead of a chain of branches: those kinds come in any order.
constexpr std::array<uint8_t, 256> ByKind(
    std::initializer_list<std::pair<uint8_t, uint8_t>> entries) {
  std::array<uint8_t, 256> table{};
  for (const auto& [kind, value] : entries) table[kind] = value;
  return table;
}

// The NDB section: filler (two zero bytes end it), skip records, NDB records.
template <SectionVisitor Visitor>
void WalkNdbSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kNdbSection);
  TellRead(visitor, WalkRead::kPointer, BglHeader::kNdbSection, 0xF);
  if (start <= 0) return;
  WalkRecords<NdbRecord::kSize>(file, start, kNoEnd, [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    TellRead(visitor, WalkRead::kRecord, at, kind == 0 ? 0x3 : 0x1);
    if (kind == NdbRecord::kKind) [[likely]] {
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
template <SectionVisitor Visitor>
void WalkVorIlsSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kVorIlsSection);
  TellRead(visitor, WalkRead::kPointer, BglHeader::kVorIlsSection, 0xF);
  if (start <= 0) return;
  WalkRecords<IlsRecord::kSize>(file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    TellRead(visitor, WalkRead::kRecord, at, 0x1);
    if (kind == VorRecord::kKind || kind == IlsRecord::kKind) {
      // VOR and ILS records come in any order: the visitor and the step
      // tell them apart without a branch.
      const bool ils = kind == IlsRecord::kKind;
      visitor.template MetOneOf<VorRecord, IlsRecord>(at, r, ils);
      return VorRecord::kSize + ils * (IlsRecord::kSize - VorRecord::kSize);
    }
    static constexpr auto kPassOver =
        ByKind({{0, 1}, {1, 5}, {SkipRecord::kKind, SkipRecord::kSize}});
    return kPassOver[kind];
  });
}

// The marker section: markers, filler (two zero bytes end it), skip
// records and records whose second byte gives their length; kind 1 ends it,
// and so does passing the end of the file.
template <SectionVisitor Visitor>
void WalkMarkerSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kMarkerSection);
  TellRead(visitor, WalkRead::kPointer, BglHeader::kMarkerSection, 0xF);
  if (start <= 0) return;
  WalkRecords<MarkerRecord::kSize>(file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    TellRead(visitor, WalkRead::kRecord, at,
             kind >= MarkerRecord::kFirstKind && kind <= MarkerRecord::kLastKind ? 0x1 : 0x3);
    if (kind >= MarkerRecord::kFirstKind && kind <= MarkerRecord::kLastKind) [[likely]] {
      visitor.template Met<MarkerRecord>(at, r);
      return MarkerRecord::kSize;
    }
    // A single zero byte is filler, two end the walk.
    if (kind == 0) return r[1] != 0;
    // Kind 21 and the length-prefixed kinds come in any order: the step is
    // picked without a branch on which one it is (a length-prefixed
    // record's length byte masked in); 0, the end, for kind 1, the kinds it
    // does not hold and a length of 0.
    static constexpr auto kPassOver = ByKind({{SkipRecord::kKind, SkipRecord::kSize}});
    static constexpr auto kLengthMask =
        ByKind({{7, 0xFF}, {60, 0xFF}, {62, 0xFF}, {100, 0xFF}, {101, 0xFF}});
    return kPassOver[kind] | (r[1] & kLengthMask[kind]);
  });
}

// The COM section: filler, length blocks (kind 1), skip records and COM
// frequency records; it ends at a kind it does not hold, at a length of 0
// or less, and once the walk has passed the end of the file. A negative
// section pointer makes the first read fail.
template <SectionVisitor Visitor>
void WalkComSection(SceneryFile& file, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::kComSection);
  TellRead(visitor, WalkRead::kPointer, BglHeader::kComSection, 0xF);
  if (start == 0) return;
  WalkRecords<1 + ComFrequencyRecord::kBlockSize>(
      file, start, file.Length(), [&](const uint8_t* r, int64_t at) -> int64_t {
        const uint8_t kind = r[0];
        TellRead(visitor, WalkRead::kRecord, at,
                 kind == ComFrequencyRecord::kKind ? 0xC01 : 0x7);
        if (kind == ComFrequencyRecord::kKind) {
          // Tested whatever its length; the length is taken as read, and 0
          // or less ends the walk.
          const int16_t length = Int16At(r + ComFrequencyRecord::kLength.at);
          visitor.template Met<ComFrequencyRecord>(at, r);
          return length;
        }
        // Filler, length blocks and skip records come in any order: their
        // step is picked without a branch on which one it is (a block's
        // length masked in); 0 for the kinds that end the walk. A block
        // length of 0 or less ends it too.
        static constexpr auto kPassOver = ByKind({{0, 1}, {SkipRecord::kKind, SkipRecord::kSize}});
        const int64_t blockMask = -int64_t{kind == 1};
        return kPassOver[kind] | (Int16At(r + 1) & blockMask);
      });
}

// The scenery-object section: filler, skip records, 140-byte records of
// kind 37 and object records. It goes on only while no read has run past
// the end of the file (the pointer's read counts). A negative pointer makes
// the first read fail.
template <SectionVisitor Visitor>
void WalkSceneSection(SceneryFile& file, Visitor& visitor) {
  const int64_t length = file.Length();
  if (BglHeader::kSceneSection + 4 > length) return;  // the pointer's read is short
  const int64_t start = ReadSectionPointer(file, BglHeader::kSceneSection);
  TellRead(visitor, WalkRead::kPointer, BglHeader::kSceneSection, 0xF);
  if (start == 0) return;
  // A kind byte at or past the end reads as 0, a short read: the walk ends.
  WalkRecords<SceneryObjectRecord::kReadable>(file, start, length - 1, [&](const uint8_t* r, int64_t at) -> int64_t {
    const uint8_t kind = r[0];
    TellRead(visitor, WalkRead::kRecord, at, SceneryObjectRecord::IsKind(kind) ? 0xC01 : 0x1);
    if (SceneryObjectRecord::IsKind(kind)) {
      const int16_t step = Int16At(r + SceneryObjectRecord::kLength.at);
      visitor.template Met<SceneryObjectRecord>(at, r);
      // A record cut short by the end of the file ends the walk; a length of
      // 0 or less would stall it or send it back.
      return at + static_cast<int64_t>(SceneryObjectRecord::kReadable) > length ? 0 : step;
    }
    static constexpr auto kPassOver =
        ByKind({{0, 1}, {SkipRecord::kKind, SkipRecord::kSize}, {37, 140}});
    return kPassOver[kind];
  });
}

// The failure of a texture walk past that bound, naming the file.
inline PlatformError TexWorkBoundError(const std::string& name) {
  return PlatformError("cannot edit " + ShownPath(name) +
                       ": texture directory revisits one run too often");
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
// A visitor that has HearRow(row) may take a declined row all the same,
// only to hear of its cells (the preview's near misses beside the zone):
// such rows have a work bound of their own, past which they are passed
// over, so that they never change where or whether the walk ends.
template <SectionVisitor Visitor>
bool WalkTexSection(SceneryFile& file, int level, Visitor& visitor) {
  const int64_t start = ReadSectionPointer(file, BglHeader::TexSection(level));
  TellRead(visitor, WalkRead::kPointer, BglHeader::TexSection(level), 0xF);
  if (start <= 0) return true;
  const int64_t length = file.Length();
  int64_t steps = kTexStepsPerByte * length;
  constexpr bool kHears = requires(Visitor& v, int16_t row) { v.HearRow(row); };
  [[maybe_unused]] int64_t heardSteps = steps;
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
    TellRead(visitor, WalkRead::kDirectory, p, 0x7F);
    p += TexDirectoryEntry::kSize;
    entryKind = e[TexDirectoryEntry::kKind.at];
    const int16_t row = Int16At(e + TexDirectoryEntry::kRow.at);
    int64_t q = start + Int32At(e + TexDirectoryEntry::kRunOffset.at);
    [[maybe_unused]] bool heard = false;
    if (!visitor.WalkRow(row)) {
      if constexpr (kHears) heard = heardSteps > 0 && visitor.HearRow(row);
      if (!heard) {
        if (q < 0) runAt(q);  // throws
        continue;
      }
    }
    for (;;) {
      if constexpr (kHears) {
        if (heard ? --heardSteps < 0 : --steps < 0) {
          if (heard) break;  // no more cells heard; the walk goes on
          return false;
        }
      } else if (--steps < 0) {
        return false;
      }
      const uint8_t* r = runAt(q);  // throws for a negative offset
      const uint8_t op = r[0];
      TellRead(visitor, WalkRead::kRunRecord, q, op == TexRunRecord::kOp ? 0x1F : 0x1);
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
template <SectionVisitor Visitor>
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
