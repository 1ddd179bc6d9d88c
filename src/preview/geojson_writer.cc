#include "preview/geojson_writer.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/zone_outline.h"

namespace zw::preview {

namespace {

void WritePosition(std::ostream& out, double lon, double lat) {
  out << '[';
  WriteJsonNumber(out, lon);
  out << ',';
  WriteJsonNumber(out, lat);
  out << ']';
}

void WriteRing(std::ostream& out, const std::vector<LonLat>& ring) {
  out << '[';
  for (size_t i = 0; i < ring.size(); ++i) {
    if (i > 0) out << ',';
    WritePosition(out, ring[i].lon, ring[i].lat);
  }
  out << ']';
}

// A Polygon for one piece, a MultiPolygon for several, null for none.
void WriteOutlineGeometry(std::ostream& out, const ZoneOutline& outline) {
  if (outline.rings.empty()) {
    out << "null";
  } else if (outline.rings.size() == 1) {
    out << R"({"type":"Polygon","coordinates":[)";
    WriteRing(out, outline.rings.front());
    out << "]}";
  } else {
    out << R"({"type":"MultiPolygon","coordinates":[)";
    for (size_t i = 0; i < outline.rings.size(); ++i) {
      out << (i > 0 ? ",[" : "[");
      WriteRing(out, outline.rings[i]);
      out << ']';
    }
    out << "]}";
  }
}

// The files as a JSON object in run order; a name that comes twice (which
// an object cannot hold) has its counts added up.
std::vector<std::pair<std::string_view, int64_t>> MergedFiles(const ZoneFeature& zone) {
  std::vector<std::pair<std::string_view, int64_t>> merged;
  for (const auto& [name, count] : zone.files) {
    auto it = merged.begin();
    while (it != merged.end() && it->first != name) ++it;
    if (it == merged.end()) {
      merged.emplace_back(name, count);
    } else {
      it->second += count;
    }
  }
  return merged;
}

}  // namespace

bool ValidPosition(double latitude, double longitude) {
  return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;  // false for NaN
}

void WriteZoneFeature(std::ostream& out, const ZoneFeature& zone, JsonContext context) {
  const ZoneOutline outline = OutlineZone(zone);
  out << R"({"type":"Feature","geometry":)";
  WriteOutlineGeometry(out, outline);
  out << R"(,"properties":{"feature":"zone","zoneList":)";
  WriteJsonString(out, zone.zoneList, context);
  out << R"(,"line":)";
  WriteJsonInteger(out, zone.line);
  out << R"(,"entry":)";
  WriteJsonString(out, zone.entry, context);
  out << R"(,"kinds":[)";
  for (size_t i = 0; i < zone.kinds.size(); ++i) {
    if (i > 0) out << ',';
    WriteJsonString(out, zone.kinds[i], context);
  }
  out << R"(],"shape":)" << (zone.isRectangle ? R"("rectangle")" : R"("circle")");
  if (!zone.isRectangle) {
    out << R"(,"rangeNm":)";
    WriteJsonNumber(out, zone.rangeNm);
  }
  out << R"(,"clipped":)" << (outline.clipped ? "true" : "false");
  out << R"(,"disabled":)";
  WriteJsonInteger(out, zone.disabled);
  out << R"(,"files":{)";
  bool first = true;
  for (const auto& [name, count] : MergedFiles(zone)) {
    if (!first) out << ',';
    first = false;
    WriteJsonString(out, name, context);
    out << ':';
    WriteJsonInteger(out, count);
  }
  out << R"(},"notes":)";
  WriteNotes(out, zone.notes, context);
  out << "}}";
}

void WriteNotes(std::ostream& out, const std::vector<Note>& notes, JsonContext context) {
  out << '[';
  for (size_t i = 0; i < notes.size(); ++i) {
    out << (i > 0 ? R"(,{"code":)" : R"({"code":)");
    WriteJsonString(out, notes[i].code, context);
    out << R"(,"text":)";
    WriteJsonString(out, notes[i].text, context);
    out << '}';
  }
  out << ']';
}

void WriteObjectFeature(std::ostream& out, const ObjectFeature& object, JsonContext context) {
  out << R"({"type":"Feature","geometry":)";
  if (ValidPosition(object.latitude, object.longitude)) {
    out << R"({"type":"Point","coordinates":)";
    WritePosition(out, object.longitude, object.latitude);
    out << '}';
  } else {
    out << "null";
  }
  out << R"(,"properties":{"feature":"object","file":)";
  WriteJsonString(out, object.file, context);
  out << R"(,"kind":)";
  WriteJsonString(out, object.kind, context);
  out << R"(,"recordKind":)";
  WriteJsonInteger(out, object.recordKind);
  if (object.level != 0) {
    out << R"(,"level":)";
    WriteJsonInteger(out, object.level);
  }
  out << R"(,"offset":)";
  WriteJsonInteger(out, object.offset);
  out << R"(,"latitude":)";
  WriteJsonNumber(out, object.latitude);
  out << R"(,"longitude":)";
  WriteJsonNumber(out, object.longitude);
  out << R"(,"disabledBy":[)";
  for (size_t i = 0; i < object.disabledBy.size(); ++i) {
    out << (i > 0 ? R"(,{"zoneList":)" : R"({"zoneList":)");
    WriteJsonString(out, object.disabledBy[i].zoneList, context);
    out << R"(,"line":)";
    WriteJsonInteger(out, object.disabledBy[i].line);
    out << '}';
  }
  out << "]}}";
}

GeoJsonWriter::GeoJsonWriter(std::ostream& out) : out_(out) {
  out_ << R"({"type":"FeatureCollection","features":[)";
}

void GeoJsonWriter::BeginFeature() {
  out_ << (first_ ? "\n" : ",\n");
  first_ = false;
}

void GeoJsonWriter::Zone(const ZoneFeature& zone) {
  BeginFeature();
  WriteZoneFeature(out_, zone);
}

void GeoJsonWriter::Object(const ObjectFeature& object) {
  BeginFeature();
  WriteObjectFeature(out_, object);
}

void GeoJsonWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  out_ << "\n],\"notes\":";
  WriteNotes(out_, notes_);
  out_ << "}\n";
  out_.flush();
}

}  // namespace zw::preview
