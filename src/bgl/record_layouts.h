// The records of the sections the editors walk, as the code's vocabulary:
// each layout gives its kind byte, its size, the block that a disable reads
// and writes back (the bytes after the kind byte), its position fields and
// the fields a disable sets to zero. Offsets count from the record's first
// byte (its kind byte, or a grid record's op byte).
#ifndef ZONEWIPE_BGL_RECORD_LAYOUTS_H_
#define ZONEWIPE_BGL_RECORD_LAYOUTS_H_

#include <cstddef>
#include <cstdint>

#include "bgl/record_observer.h"

namespace zw {

// Little-endian, two's complement, from a record's bytes.
inline int16_t Int16At(const uint8_t* b) {
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}
inline int32_t Int32At(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) |
                              (static_cast<uint32_t>(b[3]) << 24));
}

// Three bytes, little-endian, two's complement.
inline int32_t DecodePosition24(const uint8_t* b) {
  const uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16);
  // Bit 23 moved up to the sign bit, then shifted back with the sign.
  return static_cast<int32_t>(v << 8) >> 8;
}

// DecodePosition24 for a field followed by at least one more readable byte:
// the four bytes are assembled as one load (the compilers merge them), and
// the fourth is shifted out.
inline int32_t DecodePosition24Padded(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(Int32At(b)) << 8) >> 8;
}

// value / 2^shift rounded to the nearest integer, exact halves to even.
inline int32_t DivideRoundHalfEven(int32_t value, int shift) {
  const int64_t divisor = int64_t{1} << shift;
  int64_t quotient = static_cast<int64_t>(value) >> shift;  // floor
  const int64_t remainder = static_cast<int64_t>(value) - quotient * divisor;
  if (2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1))) ++quotient;
  return static_cast<int32_t>(quotient);
}

// One field of a record: its offset and width in bytes.
struct RecordField {
  uint8_t at;
  uint8_t size;
};

// Kind 21, in every section that has it: nine bytes passed over unread.
struct SkipRecord {
  static constexpr uint8_t kKind = 21;
  static constexpr int64_t kSize = 9;
};

// A record whose position is a pair of 24-bit fields, latitude first, and
// whose disable zeroes `kDisabled`. Its walk makes at least kLongitudeAt + 4
// bytes readable (the padded decode reads one byte past the field).
template <uint8_t kLatitudeAt, size_t kBlock, ObjectKind kKindOfObject>
struct Position24Record {
  static constexpr ObjectKind kObject = kKindOfObject;
  static constexpr size_t kBlockSize = kBlock;
  static constexpr RecordField kLatitude{kLatitudeAt, 3};
  static constexpr RecordField kLongitude{kLatitudeAt + 3, 3};
  static constexpr size_t kReadable = kLatitudeAt + 7;
  static int32_t LatitudeValue(const uint8_t* r) { return DecodePosition24Padded(r + kLatitude.at); }
  static int32_t LongitudeValue(const uint8_t* r) { return DecodePosition24Padded(r + kLongitude.at); }
};

struct NdbRecord : Position24Record<4, 41, ObjectKind::kNdb> {
  static constexpr uint8_t kKind = 4;
  static constexpr int64_t kSize = 42;
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude};
};

struct VorRecord : Position24Record<5, 43, ObjectKind::kVor> {
  static constexpr uint8_t kKind = 4;
  static constexpr int64_t kSize = 44;
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude};
};

// A VorRecord's 44 bytes (with kind 5), then a second position that is
// zeroed with the first and never tested.
struct IlsRecord : Position24Record<5, 53, ObjectKind::kIls> {
  static constexpr uint8_t kKind = 5;
  static constexpr int64_t kSize = 54;
  static constexpr RecordField kSecondLatitude{44, 3};
  static constexpr RecordField kSecondLongitude{47, 3};
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude, kSecondLatitude,
                                              kSecondLongitude};
};

// Kinds 4, 5 and 6 (inner, middle and outer), handled alike.
struct MarkerRecord : Position24Record<2, 10, ObjectKind::kMarker> {
  static constexpr uint8_t kFirstKind = 4;
  static constexpr uint8_t kLastKind = 6;
  static constexpr int64_t kSize = 11;
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude};
};

// Read and written back as the 35 bytes after its kind byte whatever its
// length (in a shorter record the last of them belong to the records after
// it); the next record lies kLength bytes after its kind byte.
struct ComFrequencyRecord : Position24Record<3, 35, ObjectKind::kCom> {
  static constexpr uint8_t kKind = 4;
  static constexpr RecordField kLength{10, 2};
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude};
};

// Kinds 5, 8 and 11. Its latitude is a signed 32-bit value twice the
// file's latitude value, its longitude 256 times the longitude value, each
// rounded to the nearest value, halves to even; the next record lies
// kLength bytes after its kind byte.
struct SceneryObjectRecord {
  static constexpr ObjectKind kObject = ObjectKind::kScenery;
  static constexpr size_t kBlockSize = 14;
  static constexpr RecordField kLatitude{1, 4};
  static constexpr RecordField kLongitude{5, 4};
  static constexpr RecordField kLength{10, 2};
  static constexpr RecordField kDisabled[] = {kLatitude, kLongitude};
  static constexpr size_t kReadable = 1 + kBlockSize;
  static bool IsKind(uint8_t kind) { return kind == 5 || kind == 8 || kind == 11; }
  static int32_t LatitudeValue(const uint8_t* r) {
    return DivideRoundHalfEven(Int32At(r + kLatitude.at), 1);
  }
  static int32_t LongitudeValue(const uint8_t* r) {
    return DivideRoundHalfEven(Int32At(r + kLongitude.at), 8);
  }
};

// One row of a texture grid: kKind 0 marks the directory's last entry
// (whose run is still walked); the run starts at the section start plus
// kRunOffset.
struct TexDirectoryEntry {
  static constexpr int64_t kSize = 7;
  static constexpr RecordField kKind{0, 1};
  static constexpr RecordField kRow{1, 2};
  static constexpr RecordField kRunOffset{3, 4};
};

// One cell of a row's run; a disable rewrites its column to 128 levelScale,
// the column at 180 degrees of longitude.
struct TexCellRecord {
  static constexpr uint8_t kOp = 4;
  static constexpr int64_t kSize = 10;
  static constexpr RecordField kColumn{1, 2};
};

// Columns kFirst to kLast of a row, 7 bytes each after a 5-byte head;
// never tested or changed.
struct TexRunRecord {
  static constexpr uint8_t kOp = 5;
  static constexpr RecordField kFirst{1, 2};
  static constexpr RecordField kLast{3, 2};
  static constexpr int64_t kHeadSize = 5;
  static constexpr int64_t kColumnSize = 7;
  // Its size; 0 or less when last lies two or more before first.
  static int64_t Size(int16_t first, int16_t last) {
    return kHeadSize + kColumnSize * (static_cast<int64_t>(last) - first + 1);
  }
};

}  // namespace zw

#endif  // ZONEWIPE_BGL_RECORD_LAYOUTS_H_
