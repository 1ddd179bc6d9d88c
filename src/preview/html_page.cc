#include "preview/html_page.h"

#include <algorithm>
#include <cstdint>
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

}  // namespace

HtmlPageWriter::HtmlPageWriter(std::ostream& out, std::string_view title)
    : out_(out), title_(title) {
  WritePageText(out_, PageHead());
  out_ << "<script type=\"application/json\" id=\"zw-data\">{\"objects\":[";
}

// An object is one row, its names given by number into the tables written
// at the end:
//   0 file, 1 kind, 2 recordKind, 3 level, 4 offset, 5 latitude,
//   6 longitude,
//   7 the entries that disabled it, [zoneList, line, ...] ([] for none),
//   8 its position, the text report's display of it, digits and hemispheres
//     only ("472855N0083151E"), so that the page shows what the report shows
//     without computing it again,
//   9 the entries that kept it as a near miss, [zoneList, line, distanceNm,
//     ...] (0 for none),
//   10 a cell's area, [south, west, north, east] in degrees (0 for an object
//     that is not a cell),
//   11 the record as the page's engine takes it, [objectKind, a, b]: its
//     ObjectKind number and its position fields as the walks read them
//     before the run (the latitude and longitude fields' bytes as unsigned
//     little-endian numbers, as int32; a cell's column and row), so that the
//     page's decision sees the bits the run's does.
// zoneList is a number into the same table in fields 7 and 9.
void HtmlPageWriter::Object(const ObjectFeature& object) {
  const auto index = [](Table& table, const std::string& name) {
    return table.try_emplace(name, static_cast<int>(table.size())).first->second;
  };
  out_ << (objects_++ > 0 ? ",\n[" : "\n[");
  WriteJsonInteger(out_, index(files_, object.file));
  out_ << ',';
  WriteJsonInteger(out_, index(kinds_, object.kind));
  out_ << ',';
  WriteJsonInteger(out_, object.recordKind);
  out_ << ',';
  WriteJsonInteger(out_, object.level);
  out_ << ',';
  WriteJsonInteger(out_, object.offset);
  out_ << ',';
  WriteJsonNumber(out_, object.latitude);
  out_ << ',';
  WriteJsonNumber(out_, object.longitude);
  out_ << ",[";
  for (size_t i = 0; i < object.disabledBy.size(); ++i) {
    if (i > 0) out_ << ',';
    WriteJsonInteger(out_, index(zoneLists_, object.disabledBy[i].zoneList));
    out_ << ',';
    WriteJsonInteger(out_, object.disabledBy[i].line);
  }
  out_ << "],\"" << CompactPosition(object.latitude, object.longitude) << "\",";
  if (object.nearMissOf.empty()) {
    out_ << '0';
  } else {
    for (size_t i = 0; i < object.nearMissOf.size(); ++i) {
      out_ << (i > 0 ? ',' : '[');
      WriteJsonInteger(out_, index(zoneLists_, object.nearMissOf[i].zoneList));
      out_ << ',';
      WriteJsonInteger(out_, object.nearMissOf[i].line);
      out_ << ',';
      WriteJsonNumber(out_, object.nearMissOf[i].distanceNm);
    }
    out_ << ']';
  }
  out_ << ',';
  if (object.hasCell) {
    out_ << '[';
    WriteJsonNumber(out_, object.cellSouth);
    out_ << ',';
    WriteJsonNumber(out_, object.cellWest);
    out_ << ',';
    WriteJsonNumber(out_, object.cellNorth);
    out_ << ',';
    WriteJsonNumber(out_, object.cellEast);
    out_ << ']';
  } else {
    out_ << '0';
  }
  out_ << ",[";
  WriteJsonInteger(out_, object.objectKind);
  out_ << ',';
  WriteJsonInteger(out_, object.positionFields[0]);
  out_ << ',';
  WriteJsonInteger(out_, object.positionFields[1]);
  out_ << "]]";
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
  out_ << "\n],\"files\":";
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
