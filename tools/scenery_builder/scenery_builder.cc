#include "scenery_builder/scenery_builder.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zw {

namespace {

// The program's own divisors: position value = degrees × divisor.
constexpr double kLatitudeUnitsPerDegree = 55565.277778;
constexpr double kLongitudeUnitsPerDegree = 46603.377778;

constexpr int32_t kMin24 = -8388608;
constexpr int32_t kMax24 = 8388607;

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

int32_t RoundToValue(double degrees, double unitsPerDegree, const char* what) {
  const double v = std::round(degrees * unitsPerDegree);
  if (!(v >= kMin24 && v <= kMax24)) {
    std::ostringstream m;
    m << what << " " << degrees << " does not fit a position field";
    throw std::invalid_argument(m.str());
  }
  return static_cast<int32_t>(v);
}

void Put16(std::vector<uint8_t>& b, size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Check24(int32_t v) {
  if (v < kMin24 || v > kMax24)
    throw std::invalid_argument("position value " + std::to_string(v) +
                                " does not fit 24 bits");
}
void Put24(std::vector<uint8_t>& b, size_t at, int32_t v) {
  Check24(v);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

void CheckRange(int value, int low, int high, const char* what) {
  if (value < low || value > high)
    throw std::invalid_argument(std::string(what) + " " +
                                std::to_string(value) + " is not in " +
                                std::to_string(low) + ".." +
                                std::to_string(high));
}

void CheckLevel(int level) { CheckRange(level, 1, 6, "texture level"); }

}  // namespace

int32_t LatitudeValue(double degrees) {
  return RoundToValue(degrees, kLatitudeUnitsPerDegree, "latitude");
}

int32_t LongitudeValue(double degrees) {
  return RoundToValue(degrees, kLongitudeUnitsPerDegree, "longitude");
}

RawPosition PositionAt(double latitudeDegrees, double longitudeDegrees) {
  return {LatitudeValue(latitudeDegrees), LongitudeValue(longitudeDegrees)};
}

std::optional<TexCentre> TexCellCentreDegrees(const LatitudeBands& bands,
                                              int level, int16_t column,
                                              int16_t row) {
  CheckLevel(level);
  const int s = 1 << (level - 1);
  const double w = bands.texColumnWidth;
  int c0 = column;
  int c1 = column + 1;
  if (c0 > 128 * s) c0 -= 256 * s;
  if (c1 > 128 * s) c1 -= 256 * s;
  double west = static_cast<double>(c0) / s * w;
  const double east = static_cast<double>(c1) / s * w;
  if (east < -177 && west > 0) west = -west;

  int y = row < 0 ? -row : row;
  if (y == 256) y = 255;
  const int r = y / s;
  const int f = y % s;
  if (r > 256) return std::nullopt;
  const auto& t = bands.table;
  const double b = r > 0 ? t[r] - t[r - 1] : t[1];
  const double edge = t[r] + static_cast<double>(f) / s * b;
  double south, north;
  if (row >= 0) {
    south = edge;
    north = edge + b / s;
  } else {
    south = -edge;
    north = south + b / s;
  }
  return TexCentre{(south + north) / 2, (west + east) / 2};
}

TexCellIndex NearestTexCell(const LatitudeBands& bands, int level,
                            double latitudeDegrees, double longitudeDegrees) {
  CheckLevel(level);
  const int s = 1 << (level - 1);
  TexCellIndex best{0, 0};
  double bestLat = std::numeric_limits<double>::infinity();
  for (int row = -(257 * s - 1); row < 257 * s; ++row) {
    if (row == 256 || row == -256) continue;
    const auto c =
        TexCellCentreDegrees(bands, level, 0, static_cast<int16_t>(row));
    if (!c) continue;
    const double d = std::fabs(c->latitude - latitudeDegrees);
    if (d < bestLat) {
      bestLat = d;
      best.row = static_cast<int16_t>(row);
    }
  }
  double bestLon = std::numeric_limits<double>::infinity();
  for (int col = 0; col < 256 * s; ++col) {
    if (col == 128 * s) continue;
    const auto c = TexCellCentreDegrees(bands, level,
                                        static_cast<int16_t>(col), 0);
    const double d = std::fabs(c->longitude - longitudeDegrees);
    if (d < bestLon) {
      bestLon = d;
      best.column = static_cast<int16_t>(col);
    }
  }
  return best;
}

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
