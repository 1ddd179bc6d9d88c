#include "scenery_builder/scenery_builder.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "scenery_builder/record_bytes.h"

namespace zw {

namespace {

using record_bytes::Check24;
using record_bytes::CheckLevel;
using record_bytes::CheckRange;
using record_bytes::Put16;
using record_bytes::Put24;
using record_bytes::Put32;

// Bytes that end the walks of the sections that have no length of their own.
constexpr uint8_t kVorIlsEnd = 0xFF;
constexpr uint8_t kComEnd = 0xFF;
constexpr uint8_t kSceneEnd = 0xFF;
constexpr uint8_t kTexRunEnd = 0x00;

constexpr size_t kTexDirectoryEntrySize = 7;
constexpr int kMaxRunColumns = 4096;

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
size_t TexPointerOffset(int level) { return 26 + 4 * (level - 1); }

}  // namespace

SceneryBuilder::SceneryBuilder() = default;

void SceneryBuilder::Pattern(std::vector<uint8_t>& bytes, size_t from,
                             size_t to) {
  // High bit set: never zero, never a kind or op byte the walks look for.
  for (size_t i = from; i < to; ++i)
    bytes[i] = static_cast<uint8_t>(0x80 | ((pattern_ + i) & 0x7F));
  pattern_ = static_cast<uint8_t>(pattern_ + 13);
}

SceneryBuilder::RecordId SceneryBuilder::Append(
    Section section, std::vector<uint8_t> bytes,
    std::optional<int32_t> latitude) {
  const RecordId id = offsets_.size();
  offsets_.push_back(0);
  sections_[section].push_back(Record{std::move(bytes), id, latitude});
  return id;
}

SceneryBuilder::RecordId SceneryBuilder::AppendTex(int level, int16_t row,
                                                   std::vector<uint8_t> bytes) {
  const RecordId id = offsets_.size();
  offsets_.push_back(0);
  tex_[level - 1][row].records.push_back(Record{std::move(bytes), id, {}});
  return id;
}

SceneryBuilder::RecordId SceneryBuilder::AddVor(RawPosition at) {
  std::vector<uint8_t> b(44);
  b[0] = 4;
  Pattern(b, 1, 44);
  Put24(b, 5, at.latitude);
  Put24(b, 8, at.longitude);
  return Append(Section::kVorIls, std::move(b), at.latitude);
}

SceneryBuilder::RecordId SceneryBuilder::AddIls(RawPosition at,
                                                RawPosition second) {
  std::vector<uint8_t> b(54);
  b[0] = 5;
  Pattern(b, 1, 54);
  Put24(b, 5, at.latitude);
  Put24(b, 8, at.longitude);
  Put24(b, 44, second.latitude);
  Put24(b, 47, second.longitude);
  return Append(Section::kVorIls, std::move(b), at.latitude);
}

SceneryBuilder::RecordId SceneryBuilder::AddNdb(RawPosition at) {
  std::vector<uint8_t> b(42);
  b[0] = 4;
  Pattern(b, 1, 42);
  Put24(b, 4, at.latitude);
  Put24(b, 7, at.longitude);
  return Append(Section::kNdb, std::move(b), at.latitude);
}

SceneryBuilder::RecordId SceneryBuilder::AddMarker(MarkerKind kind,
                                                   RawPosition at) {
  const auto k = static_cast<uint8_t>(kind);
  CheckRange(k, 4, 6, "marker kind");
  std::vector<uint8_t> b(11);
  b[0] = k;
  Pattern(b, 1, 11);
  Put24(b, 2, at.latitude);
  Put24(b, 5, at.longitude);
  return Append(Section::kMarker, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddLengthPrefixed(uint8_t kind,
                                                           int length) {
  if (kind != 7 && kind != 60 && kind != 62 && kind != 100 && kind != 101)
    throw std::invalid_argument("length-prefixed record kind " +
                                std::to_string(kind) +
                                " is not 7, 60, 62, 100 or 101");
  CheckRange(length, 2, 255, "length-prefixed record length");
  std::vector<uint8_t> b(length);
  b[0] = kind;
  b[1] = static_cast<uint8_t>(length);
  Pattern(b, 2, b.size());
  return Append(Section::kMarker, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddCom(RawPosition at, int length) {
  CheckRange(length, 12, 32767, "COM record length");
  std::vector<uint8_t> b(length);
  b[0] = 4;
  Pattern(b, 1, b.size());
  Put24(b, 3, at.latitude);
  Put24(b, 6, at.longitude);
  Put16(b, 10, length);
  return Append(Section::kCom, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddComBlock(int length) {
  CheckRange(length, 3, 32767, "COM block length");
  std::vector<uint8_t> b(length);
  b[0] = 1;
  Put16(b, 1, length);
  Pattern(b, 3, b.size());
  return Append(Section::kCom, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddObject(uint8_t kind,
                                                   RawPosition at,
                                                   int length) {
  // Values that fit 24 bits keep their finer-scale fields inside 32 bits.
  Check24(at.latitude);
  Check24(at.longitude);
  return AddObjectFields(kind, at.latitude * 2, at.longitude * 256, length);
}

SceneryBuilder::RecordId SceneryBuilder::AddObjectFields(uint8_t kind,
                                                         int32_t latitudeField,
                                                         int32_t longitudeField,
                                                         int length) {
  if (kind != 5 && kind != 8 && kind != 11)
    throw std::invalid_argument("scenery object kind " + std::to_string(kind) +
                                " is not 5, 8 or 11");
  CheckRange(length, 12, 32767, "scenery object length");
  std::vector<uint8_t> b(length);
  b[0] = kind;
  Pattern(b, 1, b.size());
  Put32(b, 1, latitudeField);
  Put32(b, 5, longitudeField);
  Put16(b, 10, length);
  return Append(Section::kScene, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddKind37() {
  std::vector<uint8_t> b(140);
  b[0] = 37;
  Pattern(b, 1, b.size());
  return Append(Section::kScene, std::move(b));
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

SceneryBuilder::RecordId SceneryBuilder::AddRaw(Section section,
                                                std::vector<uint8_t> bytes) {
  return Append(section, std::move(bytes));
}

SceneryBuilder::RecordId SceneryBuilder::AddTexCell(int level, int16_t row,
                                                    int16_t column) {
  CheckLevel(level);
  std::vector<uint8_t> b(10);
  b[0] = 4;
  Pattern(b, 3, b.size());
  Put16(b, 1, column);
  return AppendTex(level, row, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddTexRun(int level, int16_t row,
                                                   int16_t first,
                                                   int16_t last) {
  CheckLevel(level);
  if (last < first || last - first + 1 > kMaxRunColumns)
    throw std::invalid_argument("texture run " + std::to_string(first) +
                                ".." + std::to_string(last) +
                                " must cover 1 to 4096 columns");
  std::vector<uint8_t> b(5 + 7 * (last - first + 1));
  b[0] = 5;
  Put16(b, 1, first);
  Put16(b, 3, last);
  Pattern(b, 5, b.size());
  return AppendTex(level, row, std::move(b));
}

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
  Put32(out, PointerOffset(section), static_cast<int32_t>(out.size()));

  // The latitude band that the navaids of the section fall into.
  int32_t south = 0, north = 0;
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
    Put16(b, 3, 6);
    out.insert(out.end(), b.begin(), b.end());
    out.push_back(0);
    latitudeBand();
  } else if (section == Section::kNdb) {
    latitudeBand();
  }

  for (const auto& r : records) {
    offsets_[r.id] = out.size();
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  }

  switch (section) {
    case Section::kVorIls: out.push_back(kVorIlsEnd); break;
    case Section::kNdb:
    case Section::kMarker: out.push_back(0); out.push_back(0); break;
    case Section::kCom: out.push_back(kComEnd); break;
    case Section::kScene: out.push_back(kSceneEnd); break;
  }
}

void SceneryBuilder::LayTex(std::vector<uint8_t>& out, int level) {
  const auto& rows = tex_[level - 1];
  if (rows.empty()) return;
  const size_t start = out.size();
  Put32(out, TexPointerOffset(level), static_cast<int32_t>(start));

  const size_t directorySize = rows.size() * kTexDirectoryEntrySize;
  out.resize(start + directorySize);
  size_t entry = start;
  size_t n = 0;
  for (const auto& [row, texRow] : rows) {
    ++n;
    out[entry] = n == rows.size() ? 0 : 1;
    Put16(out, entry + 1, row);
    Put32(out, entry + 3, static_cast<int32_t>(out.size() - start));
    entry += kTexDirectoryEntrySize;
    for (const auto& r : texRow.records) {
      offsets_[r.id] = out.size();
      out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    out.push_back(kTexRunEnd);
  }
}

std::vector<uint8_t> SceneryBuilder::Build() {
  std::vector<uint8_t> out(kHeaderSize, 0);
  for (Section s : {Section::kVorIls, Section::kNdb, Section::kMarker,
                    Section::kCom, Section::kScene})
    LaySection(out, s);
  for (int level = 1; level <= 6; ++level) LayTex(out, level);
  for (const auto& [offset, value] : headerFields_) Put32(out, offset, value);
  if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("scenery file too large");
  built_ = true;
  return out;
}

size_t SceneryBuilder::Offset(RecordId id) const {
  if (!built_) throw std::logic_error("Offset() before Build()");
  return offsets_.at(id);
}

}  // namespace zw