#include "preview/html_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <set>
#include <string_view>

#include "driver/position_text.h"
#include "platform/console.h"
#include "preview/geojson_writer.h"
#include "preview/json_text.h"
#include "preview/engine_asset.h"
#include "preview/map_page_asset.h"

namespace zw::preview {

namespace {

// The page's text before and after the data.
std::string_view PageHead() {
  const std::string_view page = MapPageAsset();
  return page.substr(0, page.find(kMapPageDataMarker));
}

std::string_view PageTail() {
  const std::string_view page = MapPageAsset();
  const size_t at = page.find(kMapPageDataMarker);
  return at == std::string_view::npos ? std::string_view{}
                                      : page.substr(at + kMapPageDataMarker.size());
}

constexpr JsonContext kScript = JsonContext::kScript;

// Where the page takes the engine: the module as base64, or the reason it
// is missing, for the workbench's script.
constexpr std::string_view kEngineMarker = "/*@ENGINE@*/";

void WriteBase64(std::ostream& out, std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k)
      text += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  out << text;
}

// The page's text, the engine put where it says so.
void WritePageText(std::ostream& out, std::string_view head) {
  const size_t at = head.find(kEngineMarker);
  if (at == std::string_view::npos) {
    out << head;
    return;
  }
  out << head.substr(0, at);
  out << "window.zwEngine = {wasm: \"";
  WriteBase64(out, EngineAsset());
  out << "\", missing: ";
  WriteJsonString(out, EngineMissing(), kScript);
  out << "};";
  out << head.substr(at + kEngineMarker.size());
}

// The position display's digits and hemisphere letters, in their order.
std::string CompactPosition(double latitude, double longitude) {
  const PositionItems items =
      PositionItemsOf(static_cast<float>(latitude), static_cast<float>(longitude));
  return items[1] + items[3] + items[5] + items[7] + items[9] + items[11] + items[13] +
         items[15].substr(0, 1);
}

// The display "472855N0083151E" as two numbers, 472855 x 2 + 1 (+ 1 south)
// and 83151 x 2 (+ 1 west); 0 and 0 for a display of another form.
std::pair<uint64_t, uint64_t> PositionCodes(double latitude, double longitude) {
  const std::string text = CompactPosition(latitude, longitude);
  const auto digits = [&](size_t from, size_t n) {
    uint64_t v = 0;
    for (size_t k = from; k < from + n; ++k) {
      if (text[k] < '0' || text[k] > '9') return uint64_t{0} - 1;
      v = v * 10 + static_cast<uint64_t>(text[k] - '0');
    }
    return v;
  };
  if (text.size() != 15 || (text[6] != 'N' && text[6] != 'S') || (text[14] != 'E' && text[14] != 'W'))
    return {0, 0};
  const uint64_t la = digits(0, 6), lo = digits(7, 7);
  if (la == uint64_t{0} - 1 || lo == uint64_t{0} - 1) return {0, 0};
  return {la * 2 + 1 + (text[6] == 'S' ? 1 : 0), lo * 2 + (text[14] == 'W' ? 1 : 0)};
}

void PutUnsigned(std::string& out, uint64_t v) {
  while (v >= 128) {
    out += static_cast<char>((v & 127) | 128);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

void PutSigned(std::string& out, int64_t v) {
  PutUnsigned(out, v < 0 ? (static_cast<uint64_t>(-(v + 1)) << 1) | 1 : static_cast<uint64_t>(v) << 1);
}

void PutDouble(std::string& out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 255);
}

// Rows are sent on in whole groups of three bytes once this many are held.
constexpr size_t kRowChunk = 3 * 16384;

}  // namespace

HtmlPageWriter::HtmlPageWriter(std::ostream& out, std::string_view title)
    : out_(out), title_(title) {
  WritePageText(out_, PageHead());
  out_ << "<script type=\"application/octet-stream\" id=\"zw-objects\">";
}

// The objects are one stream of bytes, written in base64 in the element
// "zw-objects" (the page decodes it at once and reads the rows without a
// string each); the tables and counts they refer to follow in "zw-data".
// An object is one row of fields, each an unsigned number (u: seven bits
// a byte, low bits first, the high bit set on all bytes but the last), a
// signed one (s: n as 2n, -n-1 as 2n+1, then as u) or a double (d: its 8
// bytes, little-endian):
//   u file, u kind (numbers into the tables "files" and "kinds"),
//   u recordKind, u level, u offset, d latitude, d longitude,
//   u n, then n times u zoneList, u line: the entries that disabled it,
//   u u its position as the text report displays it, "472855N0083151E" as
//     472855 x 2 + 1 (+ 1 for S) and 83151 x 2 (+ 1 for W); 0 0 for a
//     display of another form; so that the page shows what the report
//     shows without computing it again,
//   u n, then n times u zoneList, u line, d distanceNm: the entries that
//     kept it as a near miss,
//   u 1 then d south, d west, d north, d east: a cell's area in degrees,
//     or u 0 for an object that is not a cell,
//   s objectKind, s s: the record as the page's engine takes it, its
//     ObjectKind number and its position fields as the walks read them
//     before the run (the latitude and longitude fields' bytes as unsigned
//     little-endian numbers, as int32; a cell's column and row), so that
//     the page's decision sees the bits the run's does.
// zoneList is a number into the table "zoneLists", for both lists.
void HtmlPageWriter::Object(const ObjectFeature& object) {
  const auto index = [](Table& table, const std::string& name) {
    return static_cast<uint64_t>(table.try_emplace(name, static_cast<int>(table.size())).first->second);
  };
  const auto count = [](int64_t v) { return static_cast<uint64_t>(std::max<int64_t>(v, 0)); };
  std::string& r = rows_;
  PutUnsigned(r, index(files_, object.file));
  PutUnsigned(r, index(kinds_, object.kind));
  PutUnsigned(r, count(object.recordKind));
  PutUnsigned(r, count(object.level));
  PutUnsigned(r, count(object.offset));
  PutDouble(r, object.latitude);
  PutDouble(r, object.longitude);
  PutUnsigned(r, object.disabledBy.size());
  for (const EntryRef& by : object.disabledBy) {
    PutUnsigned(r, index(zoneLists_, by.zoneList));
    PutUnsigned(r, count(by.line));
  }
  const auto [latCode, lonCode] = PositionCodes(object.latitude, object.longitude);
  PutUnsigned(r, latCode);
  PutUnsigned(r, lonCode);
  PutUnsigned(r, object.nearMissOf.size());
  for (const NearMissRef& near : object.nearMissOf) {
    PutUnsigned(r, index(zoneLists_, near.zoneList));
    PutUnsigned(r, count(near.line));
    PutDouble(r, near.distanceNm);
  }
  PutUnsigned(r, object.hasCell ? 1 : 0);
  if (object.hasCell)
    for (double edge : {object.cellSouth, object.cellWest, object.cellNorth, object.cellEast}) PutDouble(r, edge);
  PutSigned(r, object.objectKind);
  PutSigned(r, object.positionFields[0]);
  PutSigned(r, object.positionFields[1]);
  ++objects_;
  disabledBy_ += static_cast<int64_t>(object.disabledBy.size());
  nearMisses_ += static_cast<int64_t>(object.nearMissOf.size());
  if (object.hasCell) ++cells_;
  if (rows_.size() >= kRowChunk) FlushRows(false);
}

// The rows held so far in base64: whole groups of three bytes, or all of
// them at the end.
void HtmlPageWriter::FlushRows(bool last) {
  const size_t n = last ? rows_.size() : rows_.size() / 3 * 3;
  WriteBase64(out_, std::string_view(rows_).substr(0, n));
  rowBytes_ += static_cast<int64_t>(n);
  rows_.erase(0, n);
}

void HtmlPageWriter::Zone(const ZoneFeature& zone) { zones_.push_back(zone); }

void HtmlPageWriter::Rejected(const RejectedEntry& entry) { rejected_.push_back(entry); }

// A table as a JSON array of its names in the order of their numbers.
void HtmlPageWriter::WriteTable(const Table& table) {
  std::vector<const std::string*> names(table.size());
  for (const auto& [name, number] : table) names[static_cast<size_t>(number)] = &name;
  out_ << '[';
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out_ << ',';
    WriteJsonString(out_, *names[i], kScript);
  }
  out_ << ']';
}

// Each name and entry text of the data that a console shows otherwise (its
// control characters and the bytes that are not UTF-8 as code page 437
// glyphs), paired with how it shows: the page shows it so, and keeps the
// name itself for telling files apart.
void HtmlPageWriter::WriteShownTable() {
  std::set<std::string_view> texts;
  for (const Table* table : {&files_, &zoneLists_})
    for (const auto& [name, number] : *table) texts.insert(name);
  for (const ZoneFeature& zone : zones_) {
    texts.insert(zone.zoneList);
    texts.insert(zone.entry);
    for (const auto& [name, count] : zone.files) texts.insert(name);
  }
  for (const RejectedEntry& entry : rejected_) {
    texts.insert(entry.zoneList);
    texts.insert(entry.entry);
  }
  out_ << '[';
  bool first = true;
  for (std::string_view text : texts) {
    const std::string shown = ForeignText(text, IsValidUtf8(text));
    if (shown == text) continue;
    out_ << (first ? "[" : ",[");
    first = false;
    WriteJsonString(out_, text, kScript);
    out_ << ',';
    WriteJsonString(out_, shown, kScript);
    out_ << ']';
  }
  out_ << ']';
}

void HtmlPageWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  FlushRows(true);
  out_ << "</script>\n<script type=\"application/json\" id=\"zw-data\">{\"rows\":{\"objects\":";
  WriteJsonInteger(out_, objects_);
  out_ << ",\"bytes\":";
  WriteJsonInteger(out_, rowBytes_);
  out_ << ",\"disabledBy\":";
  WriteJsonInteger(out_, disabledBy_);
  out_ << ",\"nearMisses\":";
  WriteJsonInteger(out_, nearMisses_);
  out_ << ",\"cells\":";
  WriteJsonInteger(out_, cells_);
  out_ << "},\"files\":";
  WriteTable(files_);
  out_ << ",\"kinds\":";
  WriteTable(kinds_);
  out_ << ",\"zoneLists\":";
  WriteTable(zoneLists_);
  out_ << ",\"shown\":";
  WriteShownTable();
  out_ << ",\"notes\":";
  WriteNotes(out_, notes_, kScript);
  out_ << ",\"sceneryNames\":[";
  for (size_t i = 0; i < sceneryNames_.size(); ++i) {
    if (i > 0) out_ << ',';
    WriteJsonString(out_, sceneryNames_[i], kScript);
  }
  out_ << "],\"title\":";
  WriteJsonString(out_, title_, kScript);
  out_ << ",\"zones\":[";
  for (size_t i = 0; i < zones_.size(); ++i) {
    out_ << (i > 0 ? ",\n" : "\n");
    WriteZoneFeature(out_, zones_[i], kScript);
  }
  out_ << "\n],\"rejected\":[";
  for (size_t i = 0; i < rejected_.size(); ++i) {
    out_ << (i > 0 ? ",\n{" : "\n{");
    WriteRejectedMembers(out_, rejected_[i], kScript);
    out_ << '}';
  }
  out_ << "\n]}</script>\n";
  WritePageText(out_, PageTail());
  out_.flush();
}

}  // namespace zw::preview
