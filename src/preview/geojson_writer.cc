/*
 * Spells out GeoJSON by hand, piece by piece, straight to a stream. The free functions each write
 * one whole Feature or fragment and keep no state, so other writers can call them with their own
 * JsonContext; GeoJsonWriter adds the head, the separators and the tail around them. It also
 * remembers the entry text of each zone it writes, which an object written later looks up for its
 * near misses. Finish has to be the last call, since a feature added after it would land behind
 * the closing brace.
 */
#include "preview/geojson_writer.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/zone_outline.h"

namespace zw::preview {

namespace {

// GeoJSON wants longitude first, the reverse of ValidPosition's parameters, so take care when
// passing a pair from one to the other.
void WritePosition(std::ostream& out, double lon, double lat) {
  out << '[';
  WriteJsonNumber(out, lon);
  out << ',';
  WriteJsonNumber(out, lat);
  out << ']';
}

// Writes the points as they come and closes nothing: the caller must repeat the first point at the
// end, as WriteCellFeature does.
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
      // Each ring gets brackets of its own because a polygon is itself a list of rings; here each
      // ring is the outer boundary of a separate piece, never a hole.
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
  // A vector with a linear search keeps the order of first appearance, which a sorted map would
  // lose: A 2, B 1, A 3 becomes A 5, B 1. The names are views into the zone, so the result must
  // not outlive it.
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

// The limits themselves count as valid, so a pole or the 180 degree meridian passes.
bool ValidPosition(double latitude, double longitude) {
  return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;  // false for NaN
}

void WriteZoneFeature(std::ostream& out, const ZoneFeature& zone, JsonContext context) {
  // Computed once up front because both the geometry and the "clipped" property further down need
  // it.
  const ZoneOutline outline = OutlineZone(zone);
  out << R"({"type":"Feature","geometry":)";
  WriteOutlineGeometry(out, outline);
  out << R"(,"properties":{"feature":"zone","rejected":false,"zoneList":)";
  WriteJsonString(out, zone.zoneList, context);
  out << R"(,"line":)";
  WriteJsonInteger(out, zone.line);
  out << R"(,"entry":)";
  WriteJsonString(out, zone.entry, context);
  // The kinds also as one text, for the formats that hold no lists.
  std::string kindsText;
  out << R"(,"kinds":[)";
  for (size_t i = 0; i < zone.kinds.size(); ++i) {
    if (i > 0) {
      out << ',';
      // Joined from the raw names and escaped once as a whole below; joining escaped names would
      // escape them twice.
      kindsText += ',';
    }
    WriteJsonString(out, zone.kinds[i], context);
    kindsText += zone.kinds[i];
  }
  out << R"(],"kindsText":)";
  WriteJsonString(out, kindsText, context);
  out << R"(,"shape":)" << (zone.isRectangle ? R"("rectangle")" : R"("circle")");
  // These are the zone's own numbers, written without the ValidPosition check, whereas the
  // geometry comes from OutlineZone. A circle keeps its centre in the fields that hold a
  // rectangle's south-west corner.
  if (zone.isRectangle) {
    out << R"(,"southWest":)";
    WritePosition(out, zone.lon1, zone.lat1);
    out << R"(,"northEast":)";
    WritePosition(out, zone.lon2, zone.lat2);
  } else {
    out << R"(,"centre":)";
    WritePosition(out, zone.lon1, zone.lat1);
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

void WriteRejectedMembers(std::ostream& out, const RejectedEntry& entry, JsonContext context) {
  out << R"("zoneList":)";
  WriteJsonString(out, entry.zoneList, context);
  out << R"(,"line":)";
  WriteJsonInteger(out, entry.line);
  out << R"(,"entry":)";
  WriteJsonString(out, entry.entry, context);
  out << R"(,"reasons":[)";
  for (size_t i = 0; i < entry.reasons.size(); ++i) {
    if (i > 0) out << ',';
    WriteJsonString(out, entry.reasons[i], context);
  }
  out << ']';
}

void WriteRejectedFeature(std::ostream& out, const RejectedEntry& entry, JsonContext context) {
  // The text ends in a comma, which relies on WriteRejectedMembers starting with a member and no
  // comma of its own.
  out << R"({"type":"Feature","geometry":null,"properties":{"feature":"zone","rejected":true,)";
  WriteRejectedMembers(out, entry, context);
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

void WriteCellFeature(std::ostream& out, const ObjectFeature& object, JsonContext context) {
  const double s = object.cellSouth, w = object.cellWest, n = object.cellNorth,
               e = object.cellEast;
  out << R"({"type":"Feature","geometry":)";
  // Checking two opposite corners covers all four edges. One edge out of range, such as a north of
  // 90.5, makes the geometry null, but the edges still appear as properties below.
  if (ValidPosition(s, w) && ValidPosition(n, e)) {
    // Counter-clockwise, from the south-west corner.
    ZoneOutline area;
    area.rings.push_back({{w, s}, {e, s}, {e, n}, {w, n}, {w, s}});
    WriteOutlineGeometry(out, area);
  } else {
    out << "null";
  }
  out << R"(,"properties":{"feature":"cell","file":)";
  WriteJsonString(out, object.file, context);
  out << R"(,"kind":)";
  WriteJsonString(out, object.kind, context);
  out << R"(,"level":)";
  WriteJsonInteger(out, object.level);
  out << R"(,"offset":)";
  WriteJsonInteger(out, object.offset);
  out << R"(,"disabled":)" << (object.disabledBy.empty() ? "false" : "true");
  out << R"(,"south":)";
  WriteJsonNumber(out, s);
  out << R"(,"west":)";
  WriteJsonNumber(out, w);
  out << R"(,"north":)";
  WriteJsonNumber(out, n);
  out << R"(,"east":)";
  WriteJsonNumber(out, e);
  out << "}}";
}

void WriteObjectFeature(std::ostream& out, const ObjectFeature& object, JsonContext context,
                        const EntryTexts* entries) {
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
  // Left out when 0, while WriteCellFeature writes its level in every case.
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
  out << R"(,"disabled":)" << (object.disabledBy.empty() ? "false" : "true");
  out << R"(,"disabledBy":[)";
  for (size_t i = 0; i < object.disabledBy.size(); ++i) {
    out << (i > 0 ? R"(,{"zoneList":)" : R"({"zoneList":)");
    WriteJsonString(out, object.disabledBy[i].zoneList, context);
    out << R"(,"line":)";
    WriteJsonInteger(out, object.disabledBy[i].line);
    out << '}';
  }
  out << ']';
  // Left out when empty, unlike "disabledBy", which is then written as an empty array.
  if (!object.nearMissOf.empty()) {
    out << R"(,"nearMissOf":[)";
    for (size_t i = 0; i < object.nearMissOf.size(); ++i) {
      const NearMissRef& near = object.nearMissOf[i];
      out << (i > 0 ? R"(,{"zoneList":)" : R"({"zoneList":)");
      WriteJsonString(out, near.zoneList, context);
      out << R"(,"line":)";
      WriteJsonInteger(out, near.line);
      if (entries) {
        // The line is part of the key because one zone list can hold many entries. An entry not
        // found simply goes without its text.
        const auto it = entries->find(std::make_pair(near.zoneList, near.line));
        if (it != entries->end()) {
          out << R"(,"entry":)";
          WriteJsonString(out, it->second, context);
        }
      }
      out << R"(,"distanceNm":)";
      WriteJsonNumber(out, near.distanceNm);
      out << '}';
    }
    out << ']';
  }
  out << "}}";
}

GeoJsonWriter::GeoJsonWriter(std::ostream& out) : out_(out) {
  out_ << R"({"type":"FeatureCollection","features":[)";
}

// The separator goes before a feature, not after it, so the last one leaves no trailing comma and
// a collection without features still closes as a valid empty array.
void GeoJsonWriter::BeginFeature() {
  out_ << (first_ ? "\n" : ",\n");
  first_ = false;
}

void GeoJsonWriter::Zone(const ZoneFeature& zone) {
  BeginFeature();
  WriteZoneFeature(out_, zone);
  // If two zones share a zone list name and line, the later text replaces the earlier one for the
  // objects that follow.
  entries_.insert_or_assign(std::make_pair(zone.zoneList, zone.line), zone.entry);
}

void GeoJsonWriter::Rejected(const RejectedEntry& entry) {
  BeginFeature();
  WriteRejectedFeature(out_, entry);
}

void GeoJsonWriter::Object(const ObjectFeature& object) {
  BeginFeature();
  WriteObjectFeature(out_, object, JsonContext::kFile, &entries_);
  if (object.hasCell) {
    // The cell's area is a second element of the features array, so it needs its own separator.
    BeginFeature();
    WriteCellFeature(out_, object);
  }
}

// A second call does nothing, so the tail is written once. Notes handed to CollectionNotes after
// the first call are lost. The flush makes failures of buffered writes show in the stream's state.
void GeoJsonWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  out_ << "\n],\"notes\":";
  WriteNotes(out_, notes_);
  out_ << "}\n";
  out_.flush();
}

}  // namespace zw::preview
