/*
 * Collects records per section and lays them out as one scenery file. The Add functions pass
 * finished bytes to Append, which numbers the record and keeps it in adding order. Build starts
 * from a zeroed header, has LaySection append each section while noting its pointer and record
 * offsets, adds the texture levels, and applies the header overrides last. Offset can be asked
 * only once a Build has succeeded.
 */
#include "scenery_builder/scenery_builder.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "scenery_builder/record_bytes.h"

namespace zw {

namespace {

using record_bytes::Put16;
using record_bytes::Put32;

// Bytes that end the walks of the sections that have no length of their own.
constexpr uint8_t kVorIlsEnd = 0xFF;
constexpr uint8_t kComEnd = 0xFF;
constexpr uint8_t kSceneEnd = 0xFF;

// Header offsets of the section pointers.
size_t PointerOffset(Section section) {
  switch (section) {
    case Section::kVorIls: return 18;
    case Section::kNdb: return 78;
    case Section::kMarker: return 102;
    case Section::kCom: return 74;
    case Section::kScene: return 58;
  }
  return 0;
}

}  // namespace

SceneryBuilder::SceneryBuilder() = default;

// The value depends on the byte's index and on pattern_, which moves on by 13 per call. With
// `from` 1, the first call writes 81 82 83 and so on, the second 8E 8F 90.
void SceneryBuilder::Pattern(std::vector<uint8_t>& bytes, size_t from,
                             size_t to) {
  // High bit set: never zero, never a kind or op byte the walks look for.
  for (size_t i = from; i < to; ++i)
    bytes[i] = static_cast<uint8_t>(0x80 | ((pattern_ + i) & 0x7F));
  pattern_ = static_cast<uint8_t>(pattern_ + 13);
}

// The id is the record's index in offsets_. The 0 pushed there holds the place until the layout
// fills in the real offset.
SceneryBuilder::RecordId SceneryBuilder::Append(
    Section section, std::vector<uint8_t> bytes,
    std::optional<int32_t> latitude) {
  const RecordId id = offsets_.size();
  offsets_.push_back(0);
  sections_[section].push_back(Record{std::move(bytes), id, latitude});
  return id;
}

SceneryBuilder::RecordId SceneryBuilder::AddFiller(Section section) {
  return Append(section, {0});
}

SceneryBuilder::RecordId SceneryBuilder::AddSkip(Section section) {
  std::vector<uint8_t> b(9);
  b[0] = 21;
  Pattern(b, 1, b.size());
  return Append(section, std::move(b));
}

// The bytes are not checked, so they may hold an end byte or half a record. An empty vector is
// accepted too; its offset is then that of whatever follows it.
SceneryBuilder::RecordId SceneryBuilder::AddRaw(Section section,
                                                std::vector<uint8_t> bytes) {
  return Append(section, std::move(bytes));
}

// Only stores the value; Build writes it. Setting the same offset again replaces the earlier
// value.
void SceneryBuilder::SetHeaderField(size_t offset, int32_t value) {
  if (offset > kHeaderSize - 4)
    throw std::invalid_argument("header field offset " +
                                std::to_string(offset) + " is not in 0..124");
  headerFields_[offset] = value;
}

void SceneryBuilder::LaySection(std::vector<uint8_t>& out, Section section) {
  const auto it = sections_.find(section);
  if (it == sections_.end() || it->second.empty()) return;
  const auto& records = it->second;
  // Must come before anything is appended, as out.size() is the section's start only now. The
  // first section laid gets 128, right behind the header.
  Put32(out, PointerOffset(section), static_cast<int32_t>(out.size()));

  // The latitude band that the navaids of the section fall into.
  int32_t south = 0, north = 0;
  // Tells whether south and north hold a real latitude yet; without it the starting 0 would
  // stretch a band of 100 to 300 down to 0. If no record has a latitude, the band is 0 to 0.
  bool any = false;
  for (const auto& r : records) {
    if (!r.latitude) continue;
    if (!any || *r.latitude < south) south = *r.latitude;
    if (!any || *r.latitude > north) north = *r.latitude;
    any = true;
  }
  auto latitudeBand = [&] {
    std::vector<uint8_t> b(9);
    b[0] = 21;
    Put32(b, 1, south);
    Put32(b, 5, north);
    out.insert(out.end(), b.begin(), b.end());
  };

  if (section == Section::kVorIls) {
    // Band set: one band, whose record follows the filler.
    std::vector<uint8_t> b(5);
    b[0] = 1;
    Put16(b, 1, 1);
    // The latitude band starts 6 bytes into the section, after these 5 bytes and the filler; the
    // value must change if anything is put between them.
    Put16(b, 3, 6);
    out.insert(out.end(), b.begin(), b.end());
    out.push_back(0);
    latitudeBand();
  } else if (section == Section::kNdb) {
    latitudeBand();
  }

  for (const auto& r : records) {
    // Taken before the bytes are appended, so it is the file offset of the record's first byte.
    offsets_[r.id] = out.size();
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  }

  // NDB and markers end with two zero bytes; a single one would look the same as a record from
  // AddFiller.
  switch (section) {
    case Section::kVorIls: out.push_back(kVorIlsEnd); break;
    case Section::kNdb:
    case Section::kMarker: out.push_back(0); out.push_back(0); break;
    case Section::kCom: out.push_back(kComEnd); break;
    case Section::kScene: out.push_back(kSceneEnd); break;
  }
}

std::vector<uint8_t> SceneryBuilder::Build() {
  std::vector<uint8_t> out(kHeaderSize, 0);
  for (Section s : {Section::kVorIls, Section::kNdb, Section::kMarker,
                    Section::kCom, Section::kScene})
    LaySection(out, s);
  for (int level = 1; level <= 6; ++level) LayTex(out, level);
  // Comes after the layout so that an override wins over a section pointer. The map runs in
  // ascending offset order, so where two fields overlap the higher offset wins the shared bytes.
  for (const auto& [offset, value] : headerFields_) Put32(out, offset, value);
  // Pointers are stored as int32_t, so offsets in a larger file would not fit them.
  if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("scenery file too large");
  built_ = true;
  return out;
}

// An id past the end throws std::out_of_range from at(). A record added after the last Build reads
// as 0 until Build runs again.
size_t SceneryBuilder::Offset(RecordId id) const {
  if (!built_) throw std::logic_error("Offset() before Build()");
  return offsets_.at(id);
}

}  // namespace zw
