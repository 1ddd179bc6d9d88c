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
//   bool WalkRow(int16_t row);
//       texture grids: whether the run of that row is walked.
//   void Cell(int64_t offset, const uint8_t* record, int16_t row);
//       a TexCellRecord of a walked row; `record` holds its first 5 bytes.
// The visitor may write to the file; the bytes a walk holds stay valid
// across a write (a SceneryFile's view shows its own writes).
#ifndef ZONEWIPE_BGL_SECTION_WALKS_H_
#define ZONEWIPE_BGL_SECTION_WALKS_H_

#include <array>
#include <cstdint>

#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"

namespace zw {

// The bytes of a walk's records: the file's window where it holds them all,
// else a read into a buffer of its own (which refills the file's window).
template <size_t kSpan>
class RecordCursor {
 public:
  explicit RecordCursor(SceneryFile& file) : file_(file) {}
  // kSpan bytes from offset; a negative offset throws PlatformError.
  const uint8_t* At(int64_t offset) { return file_.Fetch(offset, kSpan, buffer_); }

 private:
  SceneryFile& file_;
  uint8_t buffer_[kSpan];
};

// The NDB section: filler (two zero bytes end it), skip records, NDB records.
template <class Visitor>
void WalkNdbSection(SceneryFile& file, Visitor& visitor) {
  int64_t p = ReadSectionPointer(file, BglHeader::kNdbSection);
  if (p <= 0) return;
  RecordCursor<NdbRecord::kSize> cursor(file);
  for (;;) {
    const uint8_t* r = cursor.At(p);
    const uint8_t kind = r[0];
    if (kind == NdbRecord::kKind) {
      visitor.template Met<NdbRecord>(p, r);
      p += NdbRecord::kSize;
    } else if (kind == SkipRecord::kKind) {
      p += SkipRecord::kSize;
    } else if (kind == 0 && r[1] != 0) {
      p += 1;  // a single zero byte is filler
    } else {
      return;  // two zero bytes, or a kind this section does not hold
    }
  }
}

// The VOR/ILS section: zero filler does not end it; it ends at a kind it
// does not hold or once the walk has passed the end of the file.
template <class Visitor>
void WalkVorIlsSection(SceneryFile& file, Visitor& visitor) {
  int64_t p = ReadSectionPointer(file, BglHeader::kVorIlsSection);
  if (p <= 0) return;
  const int64_t length = file.Length();
  RecordCursor<IlsRecord::kSize> cursor(file);
  while (p <= length) {
    const uint8_t* r = cursor.At(p);
    const uint8_t kind = r[0];
    if (kind == VorRecord::kKind) {
      visitor.template Met<VorRecord>(p, r);
      p += VorRecord::kSize;
    } else if (kind == IlsRecord::kKind) {
      visitor.template Met<IlsRecord>(p, r);
      p += IlsRecord::kSize;
    } else if (kind == 0) {
      p += 1;
    } else if (kind == 1) {
      p += 5;
    } else if (kind == SkipRecord::kKind) {
      p += SkipRecord::kSize;
    } else {
      return;
    }
  }
}

// The marker section: markers, filler (two zero bytes end it), skip
// records and records whose second byte gives their length; kind 1 ends it,
// and so does passing the end of the file.
template <class Visitor>
void WalkMarkerSection(SceneryFile& file, Visitor& visitor) {
  int64_t p = ReadSectionPointer(file, BglHeader::kMarkerSection);
  if (p <= 0) return;
  const int64_t length = file.Length();
  // The step over a record that is not a marker: 9 for kind 21, kByLength
  // for a length-prefixed record, 0 for the kinds that end the walk (and
  // filler, handled apart).
  static constexpr uint8_t kByLength = 255;
  static constexpr auto kStep = [] {
    std::array<uint8_t, 256> step{};
    step[SkipRecord::kKind] = static_cast<uint8_t>(SkipRecord::kSize);
    for (uint8_t kind : {7, 60, 62, 100, 101}) step[kind] = kByLength;
    return step;
  }();
  RecordCursor<MarkerRecord::kSize> cursor(file);
  while (p <= length) {
    const uint8_t* r = cursor.At(p);
    const uint8_t kind = r[0];
    if (kind >= MarkerRecord::kFirstKind && kind <= MarkerRecord::kLastKind) {
      visitor.template Met<MarkerRecord>(p, r);
      p += MarkerRecord::kSize;
    } else if (kind == 0) {
      if (r[1] == 0) return;  // two zero bytes end the section
      p += 1;
    } else {
      // Kind 21 and the length-prefixed kinds come in any order: their
      // step is picked without a branch on which one it is.
      const uint8_t fixed = kStep[kind];
      const int64_t step = fixed == kByLength ? r[1] : fixed;
      if (step == 0) return;  // kind 1, kinds it does not hold, a length of 0
      p += step;
    }
  }
}

// The COM section: filler, length blocks (kind 1), skip records and COM
// frequency records; it ends at a kind it does not hold, at a length of 0
// or less, and once the walk has passed the end of the file. A negative
// section pointer makes the first read fail.
template <class Visitor>
void WalkComSection(SceneryFile& file, Visitor& visitor) {
  int64_t p = ReadSectionPointer(file, BglHeader::kComSection);
  if (p == 0) return;
  const int64_t length = file.Length();
  RecordCursor<1 + ComFrequencyRecord::kBlockSize> cursor(file);
  while (p <= length) {
    const uint8_t* r = cursor.At(p);
    const uint8_t kind = r[0];
    int64_t step;
    if (kind == ComFrequencyRecord::kKind) {
      // Tested whatever its length; the length is taken as read.
      step = Int16At(r + ComFrequencyRecord::kLength.at);
      visitor.template Met<ComFrequencyRecord>(p, r);
    } else if (kind == 0) {
      step = 1;
    } else if (kind == 1) {
      step = Int16At(r + 1);
    } else if (kind == SkipRecord::kKind) {
      step = SkipRecord::kSize;
    } else {
      return;
    }
    if (step <= 0) return;  // a length of 0 ends it; a negative one would send it back
    p += step;
  }
}

// The scenery-object section: filler, skip records, 140-byte records of
// kind 37 and object records. It goes on only while no read has run past
// the end of the file (the pointer's read counts). A negative pointer makes
// the first read fail.
template <class Visitor>
void WalkSceneSection(SceneryFile& file, Visitor& visitor) {
  const int64_t length = file.Length();
  if (BglHeader::kSceneSection + 4 > length) return;  // the pointer's read is short
  int64_t p = ReadSectionPointer(file, BglHeader::kSceneSection);
  if (p == 0) return;
  RecordCursor<SceneryObjectRecord::kReadable> cursor(file);
  // A kind byte at or past the end reads as 0, a short read: the walk ends.
  while (p < length) {
    const uint8_t* r = cursor.At(p);
    const uint8_t kind = r[0];
    if (SceneryObjectRecord::IsKind(kind)) {
      const int16_t step = Int16At(r + SceneryObjectRecord::kLength.at);
      visitor.template Met<SceneryObjectRecord>(p, r);
      // A record cut short by the end of the file ends the walk; a length of
      // 0 or less would stall it or send it back.
      if (p + SceneryObjectRecord::kReadable > length || step <= 0) return;
      p += step;
    } else if (kind == 0) {
      p += 1;
    } else if (kind == SkipRecord::kKind) {
      p += SkipRecord::kSize;
    } else if (kind == 37) {
      p += 140;
    } else {
      return;
    }
  }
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
  RecordCursor<TexDirectoryEntry::kSize> directory(file);
  RecordCursor<TexRunRecord::kHeadSize> run(file);
  // Positions are 64-bit: the section start plus a run offset can pass 2^31.
  int64_t p = start;
  uint8_t entryKind = 1;
  while (entryKind != 0 && p + 1 < length) {
    const uint8_t* e = directory.At(p);
    p += TexDirectoryEntry::kSize;
    entryKind = e[TexDirectoryEntry::kKind.at];
    const int16_t row = Int16At(e + TexDirectoryEntry::kRow.at);
    int64_t q = start + Int32At(e + TexDirectoryEntry::kRunOffset.at);
    if (!visitor.WalkRow(row)) {
      if (q < 0) run.At(q);  // throws
      continue;
    }
    for (;;) {
      if (--steps < 0) return false;
      const uint8_t* r = run.At(q);  // throws for a negative offset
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

}  // namespace zw

#endif  // ZONEWIPE_BGL_SECTION_WALKS_H_
