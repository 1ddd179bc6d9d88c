// A FeatureCollection of the preview's zones and objects, written as a
// stream: the collection's head at construction, one feature per call,
// the tail at Finish.
#ifndef ZONEWIPE_PREVIEW_GEOJSON_WRITER_H_
#define ZONEWIPE_PREVIEW_GEOJSON_WRITER_H_

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "preview/json_text.h"
#include "preview/preview_model.h"

namespace zw::preview {

// The entries' texts by zone list and line.
using EntryTexts = std::map<std::pair<std::string, int>, std::string, std::less<>>;

// One Feature each, as the writer below writes them (the map page embeds the
// zones' in its data). An object's near misses name their entry's text when
// `entries` knows it. A cell's area (an object with hasCell) is a feature of
// its own, "cell", named by the cell's file, offset and level (null geometry
// when an edge lies outside the valid coordinates).
void WriteZoneFeature(std::ostream& out, const ZoneFeature& zone,
                      JsonContext context = JsonContext::kFile);
void WriteRejectedFeature(std::ostream& out, const RejectedEntry& entry,
                          JsonContext context = JsonContext::kFile);
void WriteObjectFeature(std::ostream& out, const ObjectFeature& object,
                        JsonContext context = JsonContext::kFile,
                        const EntryTexts* entries = nullptr);
void WriteCellFeature(std::ostream& out, const ObjectFeature& object,
                      JsonContext context = JsonContext::kFile);

// A rejected entry's members, without braces: "zoneList", "line", "entry"
// and "reasons".
void WriteRejectedMembers(std::ostream& out, const RejectedEntry& entry,
                          JsonContext context = JsonContext::kFile);

// Notes as a JSON array of {"code": ..., "text": ...}.
void WriteNotes(std::ostream& out, const std::vector<Note>& notes,
                JsonContext context = JsonContext::kFile);

// Whether a position can be written as GeoJSON coordinates.
bool ValidPosition(double latitude, double longitude);

class GeoJsonWriter {
 public:
  // Writes the collection's head to out.
  explicit GeoJsonWriter(std::ostream& out);
  GeoJsonWriter(const GeoJsonWriter&) = delete;
  GeoJsonWriter& operator=(const GeoJsonWriter&) = delete;

  // One feature each, in any order: a zone as its outline (a Polygon, or
  // null geometry when it lies wholly outside the valid coordinates), a
  // rejected entry as a zone with null geometry, an object as a Point (null
  // geometry when its position is not a valid one) and a cell object's area
  // as a second feature. The near misses of an object name the text of
  // their entry when its zone came before.
  void Zone(const ZoneFeature& zone);
  void Rejected(const RejectedEntry& entry);
  void Object(const ObjectFeature& object);
  // The notes that belong to no entry, written at Finish as the
  // collection's member "notes".
  void CollectionNotes(const std::vector<Note>& notes) { notes_ = notes; }

  // Closes the collection. Without it the output is not valid JSON. Write
  // failures show in out's state; check it after Finish.
  void Finish();

 private:
  void BeginFeature();

  std::ostream& out_;
  bool first_ = true;
  bool finished_ = false;
  std::vector<Note> notes_;
  EntryTexts entries_;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_GEOJSON_WRITER_H_
