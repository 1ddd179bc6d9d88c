// The engine's path from a record's position fields to its fate, for the
// map page: built to WebAssembly from the sources the programs are built
// from, and called through a small C interface.
//
// A caller passes texts and bytes in buffers it takes with zw_alloc. One
// zone entry is the current one at a time: zw_parse_line reads a line as a
// zone list's line is read, and the functions after it apply that entry.
//
// A record travels as six 32-bit values, as zw_scan gives them:
//   kind (ObjectKind: 0 VOR, 1 ILS, 2 NDB, 3 marker, 4 COM, 5 scenery,
//   6 texture cell), the low and high halves of its offset in the file,
//   and its position fields as the walks read them: the latitude and
//   longitude fields' bytes as an unsigned little-endian number (3 bytes,
//   or 4 for a scenery object) and 0; for a cell its column, its row and
//   the level of its grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bgl/bgl_header.h"
#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"
#include "bgl/section_walks.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "preview/entry_notes.h"
#include "preview/json_text.h"
#include "preview/near_miss.h"
#include "preview/zone_outline.h"
#include "platform/disk.h"
#include "zonelist/object_kinds.h"
#include "zonelist/parser.h"
#include "zonelist/zone_entry.h"
#include "zonelist/zone_list_line.h"

namespace zw::wasm {

namespace {

constexpr int kRecordValues = 6;

// The current entry and what it needs per record: its thresholds, its near
// misses, and the thresholds of their reach, which hold every near miss:
// only the records in that reach's latitudes are looked at for them.
struct Current {
  ZoneEntry zone;
  std::optional<ZoneThresholds> thresholds;
  std::optional<preview::NearMisses> nearMisses;
  ZoneEntry reach;
  std::optional<ZoneThresholds> area;  // over reach
};
Current& current() {
  static Current c;
  return c;
}
const LatitudeBands& bands() {
  static const LatitudeBands b = BuildLatitudeBandTable();
  return b;
}
std::string& resultText() {
  static std::string text;
  return text;
}
std::vector<int32_t>& scanned() {
  static std::vector<int32_t> records;
  return records;
}
// The names of the files in the scenery folder, for the notes that need
// them; none known until zw_scenery_names is called.
std::optional<std::vector<std::string>>& sceneryNames() {
  static std::optional<std::vector<std::string>> names;
  return names;
}
double& lastNearMiss() {
  static double d = std::numeric_limits<double>::quiet_NaN();
  return d;
}

// A scenery file held in memory: the whole file is the view; bytes past
// its end read as zero. A read before its start has no place in a file and
// ends the module (the programs report it as a read failure).
class MemorySceneryFile : public SceneryFile {
 public:
  MemorySceneryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {
    SetView(data, 0, static_cast<int64_t>(size));
  }
  int64_t Length() const override { return static_cast<int64_t>(size_); }
  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    if (offset < 0) __builtin_trap();
    std::memset(out, 0, n);
    const uint64_t at = static_cast<uint64_t>(offset);
    if (at >= size_) return false;
    const size_t have = static_cast<size_t>(std::min<uint64_t>(n, size_ - at));
    std::memcpy(out, data_ + at, have);
    return have == n;
  }
  void Write(int64_t, const uint8_t*, size_t) override {}

 private:
  const uint8_t* data_;
  size_t size_;
};

uint32_t FieldBytes(const uint8_t* r, RecordField f) {
  uint32_t v = 0;
  for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | r[f.at + i];
  return v;
}
void PutFieldBytes(uint8_t* r, RecordField f, uint32_t v) {
  for (int i = 0; i < f.size; ++i) r[f.at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Collects every record the walks meet, as the six values above.
class Collector {
 public:
  explicit Collector(std::vector<int32_t>& out) : out_(out) {}
  void SetLevel(int level) { level_ = level; }

  template <class L>
  void Met(int64_t offset, const uint8_t* r) {
    Add(L::kObject, offset, static_cast<int32_t>(FieldBytes(r, L::kLatitude)),
        static_cast<int32_t>(FieldBytes(r, L::kLongitude)), 0);
  }
  template <class A, class B>
  void MetOneOf(int64_t offset, const uint8_t* r, bool b) {
    b ? Met<B>(offset, r) : Met<A>(offset, r);
  }
  bool WalkRow(int16_t) { return true; }
  void Cell(int64_t offset, const uint8_t* r, int16_t row) {
    Add(ObjectKind::kTexture, offset, Int16At(r + TexCellRecord::kColumn.at), row, level_);
  }

 private:
  void Add(ObjectKind kind, int64_t offset, int32_t a, int32_t b, int32_t c) {
    const uint64_t o = static_cast<uint64_t>(offset);
    out_.insert(out_.end(), {static_cast<int32_t>(kind), static_cast<int32_t>(o & 0xFFFFFFFF),
                             static_cast<int32_t>(o >> 32), a, b, c});
  }
  std::vector<int32_t>& out_;
  int level_ = 0;
};

// A record of layout L rebuilt from its fields: its position decoded as
// the walk decodes it, and what a disable leaves in its fields.
template <class L>
struct Positioned {
  static void Decode(const int32_t* v, int32_t& latitude, int32_t& longitude) {
    uint8_t r[32] = {};
    static_assert(L::kReadable + 4 <= sizeof r);
    PutFieldBytes(r, L::kLatitude, static_cast<uint32_t>(v[3]));
    PutFieldBytes(r, L::kLongitude, static_cast<uint32_t>(v[4]));
    latitude = L::LatitudeValue(r);
    longitude = L::LongitudeValue(r);
  }
};

bool DecodeValues(ObjectKind kind, const int32_t* v, int32_t& latitude, int32_t& longitude) {
  switch (kind) {
    case ObjectKind::kVor: Positioned<VorRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kIls: Positioned<IlsRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kNdb: Positioned<NdbRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kMarker: Positioned<MarkerRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kCom: Positioned<ComFrequencyRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kScenery: Positioned<SceneryObjectRecord>::Decode(v, latitude, longitude); return true;
    case ObjectKind::kTexture: return false;
  }
  return false;
}

// The record's fate under the current entry; a disable changes its fields
// as the editors change the file.
bool Evaluate(int32_t* v) {
  Current& c = current();
  lastNearMiss() = std::numeric_limits<double>::quiet_NaN();
  if (!c.thresholds || v[0] < 0 || v[0] >= kObjectKinds) return false;
  const ObjectKind kind = static_cast<ObjectKind>(v[0]);
  // The entry's editors walk a kind's section when it names the kind, and
  // the VOR/ILS section disables only the kinds it names.
  const bool named = FlagSet(c.zone.*KindWordOf(kind).flag);
  double latitude = std::numeric_limits<double>::quiet_NaN(), longitude = latitude;
  bool inside, heard;
  if (kind == ObjectKind::kTexture) {
    if (v[5] < 1 || v[5] > 6) return false;
    const std::optional<TexCellPosition> centre =
        TexCellCentre(bands(), static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]),
                      levelScale(v[5]));
    inside = named && CellInZone(*c.thresholds, c.zone, centre);
    if (centre) {
      latitude = centre->latitude;
      longitude = centre->longitude;
    }
    // The preview hears of a grid's cells only in the rows its walks take,
    // those whose latitude the zone or the near misses' reach may hold.
    const int16_t row = static_cast<int16_t>(v[4]);
    heard = TexRowMayHold(bands(), row, levelScale(v[5]), *c.thresholds) ||
            TexRowMayHold(bands(), row, levelScale(v[5]), *c.area);
    if (inside) v[3] = 128 * levelScale(v[5]);
  } else {
    int32_t latitudeValue, longitudeValue;
    DecodeValues(kind, v, latitudeValue, longitudeValue);
    inside = named && c.thresholds->Contains(latitudeValue, longitudeValue);
    // Of the other records, those in the latitudes of the near misses'
    // reach (its band: the whole test would trace a circle's distance once
    // more, which the near miss's own test then traces again).
    heard = !inside && named && c.area->band().Holds(latitudeValue);
    if (heard) {
      latitude = LatitudeToDegrees(latitudeValue);
      longitude = LongitudeToDegrees(longitudeValue);
    }
    if (inside) v[3] = v[4] = 0;
  }
  if (!inside && named && heard) {
    if (const std::optional<double> d = c.nearMisses->Outside(latitude, longitude))
      lastNearMiss() = *d;
  }
  return inside;
}

void WriteStrings(std::ostream& out, const std::vector<std::string>& texts) {
  out << '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out << ',';
    preview::WriteJsonString(out, texts[i]);
  }
  out << ']';
}

}  // namespace

}  // namespace zw::wasm

using namespace zw;
using namespace zw::wasm;

extern "C" {

[[clang::export_name("zw_alloc")]] void* zw_alloc(size_t n) { return std::malloc(n ? n : 1); }
[[clang::export_name("zw_free")]] void zw_free(void* p) { std::free(p); }

// Reads one line of a zone list as the run reads it (leading spaces left
// out); an accepted entry becomes the current one. Returns 1 when accepted.
// zw_result then holds, as JSON, {"accepted", "reasons", "notes", "zone"}:
// the parser's reasons for a rejected entry, the notes on an accepted one
// (those that need the folder's file names only once zw_scenery_names gave
// them), and the zone with its corners ordered.
[[clang::export_name("zw_parse_line")]] int zw_parse_line(const char* text, size_t n) {
  Current& c = current();
  c.zone = ZoneEntry{};
  c.thresholds.reset();
  c.nearMisses.reset();
  c.area.reset();
  const ZoneListLine read = ReadZoneListLine(std::string_view(text, n));
  const std::string line(read.text);
  std::vector<std::string> reasons;
  std::vector<preview::Note> notes;
  const bool entry = read.kind == ZoneListLine::kEntry;
  if (entry) reasons = ParseZoneEntry(line, c.zone);
  const bool accepted = entry && !c.zone.filePattern.empty();
  if (accepted) {
    OrderCorners(c.zone);
    c.thresholds.emplace(c.zone);
    c.nearMisses.emplace(c.zone);
    c.reach = c.nearMisses->Reach();
    c.area.emplace(c.reach);
    notes = preview::EntryNotes(line, sceneryNames() ? &*sceneryNames() : nullptr,
                                [](std::string_view word) { return std::string(word); });
  }
  std::ostringstream out;
  out << "{\"accepted\":" << (accepted ? "true" : "false") << ",\"reasons\":";
  WriteStrings(out, reasons);
  out << ",\"notes\":[";
  for (size_t i = 0; i < notes.size(); ++i) {
    out << (i ? ",{\"code\":" : "{\"code\":");
    preview::WriteJsonString(out, notes[i].code);
    out << ",\"text\":";
    preview::WriteJsonString(out, notes[i].text);
    out << '}';
  }
  out << "]";
  if (accepted) {
    const ZoneEntry& z = c.zone;
    out << ",\"zone\":{\"file\":";
    preview::WriteJsonString(out, z.filePattern);
    out << ",\"shape\":\"" << (z.isRectangle ? "rectangle" : "circle") << "\",\"lat\":";
    preview::WriteJsonNumber(out, z.lat1);
    out << ",\"lon\":";
    preview::WriteJsonNumber(out, z.lon1);
    if (z.isRectangle) {
      out << ",\"lat2\":";
      preview::WriteJsonNumber(out, z.lat2);
      out << ",\"lon2\":";
      preview::WriteJsonNumber(out, z.lon2);
    } else {
      out << ",\"rangeNm\":";
      preview::WriteJsonNumber(out, z.range);
    }
    std::vector<std::string> kinds;
    for (const KindWord& k : KindWords())
      if (FlagSet(z.*k.flag)) kinds.emplace_back(k.word);
    out << ",\"kinds\":";
    WriteStrings(out, kinds);
    out << '}';
  }
  out << '}';
  resultText() = out.str();
  return accepted;
}

// The names of the files in the folder the entries' search looks in, each
// ended by a NUL byte (which no file name holds, where a newline may be),
// for the notes on the lines parsed after.
[[clang::export_name("zw_scenery_names")]] void zw_scenery_names(const char* text, size_t n) {
  std::vector<std::string> names;
  std::string_view rest(text, n);
  while (!rest.empty()) {
    const size_t end = rest.find('\0');
    names.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  sceneryNames() = std::move(names);
}

// The JSON of the last zw_parse_line, NUL-terminated.
[[clang::export_name("zw_result")]] const char* zw_result() { return resultText().c_str(); }

// Whether the current entry's file word takes the scenery file of this name
// (its ".BGL" included), as the search for the entry's files matches.
[[clang::export_name("zw_file_matches")]] int zw_file_matches(const char* name, size_t n) {
  const Current& c = current();
  if (!c.thresholds) return 0;
  return WildcardMatch(c.zone.filePattern + ".BGL", std::string_view(name, n));
}

// Walks every section of a scenery file's bytes (the texture grids at every
// level) as the editors walk them; returns how many records they met.
// zw_records gives them, six values each, in the walks' order.
[[clang::export_name("zw_scan")]] int zw_scan(const uint8_t* bytes, size_t n) {
  std::vector<int32_t>& out = scanned();
  out.clear();
  MemorySceneryFile file(bytes, n);
  Collector collector(out);
  for (int i = 0; i < kSections; ++i) {
    const SectionKind section = static_cast<SectionKind>(i);
    if (section == SectionKind::kTex) {
      for (int level = 1; level <= 6; ++level) {
        collector.SetLevel(level);
        WalkSectionWith(file, section, level, collector);
      }
    } else {
      WalkSectionWith(file, section, 0, collector);
    }
  }
  return static_cast<int>(out.size() / kRecordValues);
}
[[clang::export_name("zw_records")]] const int32_t* zw_records() { return scanned().data(); }

// The fate of one record (six values) under the current entry: 1 when the
// entry disables it, and then its fields hold what the disable leaves in
// them (zeros; a cell's column the one at 180 degrees), so that a later
// entry sees the record as zonewipe leaves it. zw_near_miss then gives how
// far outside the zone a kept record of a named kind lies, in nautical
// miles, when it is a near miss; NaN otherwise.
[[clang::export_name("zw_evaluate")]] int zw_evaluate(int32_t* record) { return Evaluate(record); }
[[clang::export_name("zw_near_miss")]] double zw_near_miss() { return lastNearMiss(); }

// zw_evaluate for `count` records one after the other; `fates` (one byte
// per record) receives each fate: 1 disabled, 2 a near miss (its distance
// then in `nearMiss`, one double per record, unless that is null), 0 kept.
// Returns how many it disabled.
[[clang::export_name("zw_evaluate_all")]] int zw_evaluate_all(int32_t* records, int count,
                                                               uint8_t* fates, double* nearMiss) {
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const bool disabled = Evaluate(records + kRecordValues * i);
    const double d = lastNearMiss();
    fates[i] = disabled ? 1 : d == d ? 2 : 0;
    if (nearMiss && fates[i] == 2) nearMiss[i] = d;
    total += disabled;
  }
  return total;
}

// The current entry's outline as the map draws it (OutlineZone: traced
// along the zone decision, a circle's within toleranceNm of its edge: 0 for
// the preview's own outline), into zw_result as JSON: {"rings": [[[lon,
// lat], ...], ...], "clipped"}. Returns how many rings.
[[clang::export_name("zw_outline")]] int zw_outline(double toleranceNm) {
  const Current& c = current();
  preview::ZoneOutline outline;
  if (c.thresholds) {
    outline = preview::OutlineZone(preview::FeatureShape(c.zone), toleranceNm);
  }
  std::ostringstream out;
  out << "{\"rings\":[";
  for (size_t r = 0; r < outline.rings.size(); ++r) {
    out << (r ? ",[" : "[");
    for (size_t i = 0; i < outline.rings[r].size(); ++i) {
      out << (i ? ",[" : "[");
      preview::WriteJsonNumber(out, outline.rings[r][i].lon);
      out << ',';
      preview::WriteJsonNumber(out, outline.rings[r][i].lat);
      out << ']';
    }
    out << ']';
  }
  out << "],\"clipped\":" << (outline.clipped ? "true" : "false") << '}';
  resultText() = out.str();
  return static_cast<int>(outline.rings.size());
}

// The program's distance from a circle's centre to a position, in nautical
// miles (ZoneDistance), for a range drawn by dragging.
[[clang::export_name("zw_distance")]] double zw_distance(double centreLatitude,
                                                         double centreLongitude,
                                                         double latitude, double longitude) {
  return ZoneDistance(static_cast<float>(latitude), static_cast<float>(longitude),
                      static_cast<float>(centreLatitude), static_cast<float>(centreLongitude));
}

// The module is built without exception handling: a throw (only the file
// layer throws, on failures a file in memory cannot have) ends the module.
void* __cxa_allocate_exception(size_t) { __builtin_trap(); }
void __cxa_throw(void*, void*, void (*)(void*)) { __builtin_trap(); }

}  // extern "C"
