// Builds BGL scenery files for tests, the demo and benchmarks: records are
// added per section, Build() lays the sections out behind a 128-byte header
// and sets the header's section pointers.
//
// Layout of the built file:
//   header (128 bytes, zero except the section pointers; an absent section
//   has pointer 0), then the sections that hold anything, in the order
//   VOR/ILS, NDB, markers, COM, scenery objects, texture levels 1 to 6.
//   VOR/ILS: band-set record (kind 1, 5 bytes), a kind-0 filler, a
//            latitude-band record (kind 21, 9 bytes), the records, end byte FF.
//   NDB:     latitude-band record (kind 21), the records, end bytes 00 00.
//   markers: the records, end bytes 00 00.
//   COM:     the records, end byte FF.
//   objects: the records, end byte FF.
//   texture: one 7-byte directory entry per row (rows ascending; kind 1, the
//            last entry kind 0), then each row's run, ended by op byte 00.
// The bytes of a record that the editors do not interpret are filled with a
// non-zero pattern that differs from record to record.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_SCENERY_BUILDER_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_SCENERY_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "scenery_builder/position_values.h"

namespace zw {

// The sections that take fillers, skip records and raw bytes.
enum class Section { kVorIls, kNdb, kMarker, kCom, kScene };

// Marker kinds.
enum class MarkerKind : uint8_t { kOuter = 4, kMiddle = 5, kInner = 6 };

class SceneryBuilder {
 public:
  // Identifies an added record; Offset() gives its place once built.
  using RecordId = size_t;

  static constexpr size_t kHeaderSize = 128;
  static constexpr int kDefaultComLength = 20;
  static constexpr int kDefaultObjectLength = 16;

  SceneryBuilder();

  // VOR/ILS section. An ILS record has its second position at offset 44.
  RecordId AddVor(RawPosition at);
  RecordId AddIls(RawPosition at, RawPosition second);

  // NDB section.
  RecordId AddNdb(RawPosition at);

  // Marker section: markers (11 bytes) and length-prefixed records of kind
  // 7, 60, 62, 100 or 101 whose length (2 to 255) counts all their bytes.
  RecordId AddMarker(MarkerKind kind, RawPosition at);
  RecordId AddLengthPrefixed(uint8_t kind, int length);

  // COM section: frequency records of `length` bytes (12 to 32767) and
  // kind-1 blocks of `length` bytes (3 to 32767).
  RecordId AddCom(RawPosition at, int length = kDefaultComLength);
  RecordId AddComBlock(int length);

  // Scenery-object section: objects of kind 5, 8 or 11 with a record length
  // of 12 to 32767 bytes, and the 140-byte kind-37 records. AddObject takes
  // the file's position values; AddObjectFields takes the stored 32-bit
  // fields (latitude value × 2, longitude value × 256) as they are.
  RecordId AddObject(uint8_t kind, RawPosition at,
                     int length = kDefaultObjectLength);
  RecordId AddObjectFields(uint8_t kind, int32_t latitudeField,
                           int32_t longitudeField,
                           int length = kDefaultObjectLength);
  RecordId AddKind37();

  // Any record section: a kind-0 filler byte, a 9-byte kind-21 skip record,
  // or bytes as given (for walk ends and odd records).
  RecordId AddFiller(Section section);
  RecordId AddSkip(Section section);
  RecordId AddRaw(Section section, std::vector<uint8_t> bytes);

  // Texture grid of a level (1 to 6): a cell record (10 bytes) or a run
  // record over columns first to last (first <= last, at most 4096 columns),
  // appended to the run of the given row.
  RecordId AddTexCell(int level, int16_t row, int16_t column);
  RecordId AddTexRun(int level, int16_t row, int16_t first, int16_t last);

  // Puts a signed 32-bit value into the header after the layout (to make a
  // pointer negative, point it past the end, and the like). `offset` is 0 to
  // 124.
  void SetHeaderField(size_t offset, int32_t value);

  std::vector<uint8_t> Build();

  // After Build(): the file offset of the record's kind (or op) byte.
  size_t Offset(RecordId id) const;

 private:
  struct Record {
    std::vector<uint8_t> bytes;
    RecordId id;
    std::optional<int32_t> latitude;  // for the latitude-band record
  };
  struct TexRow {
    std::vector<Record> records;
  };

  RecordId Append(Section section, std::vector<uint8_t> bytes,
                  std::optional<int32_t> latitude = std::nullopt);
  RecordId AppendTex(int level, int16_t row, std::vector<uint8_t> bytes);
  void Pattern(std::vector<uint8_t>& bytes, size_t from, size_t to);
  void LaySection(std::vector<uint8_t>& out, Section section);
  void LayTex(std::vector<uint8_t>& out, int level);

  std::map<Section, std::vector<Record>> sections_;
  std::map<int16_t, TexRow> tex_[6];
  std::map<size_t, int32_t> headerFields_;
  std::vector<size_t> offsets_;
  uint8_t pattern_ = 0;
  bool built_ = false;
};

}  // namespace zw

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_SCENERY_BUILDER_H_
