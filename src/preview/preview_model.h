// The plain data that the preview hands to its GeoJSON and map-page writers:
// one zone per accepted entry, one rejected entry per entry the parser
// refused, and one object per record met by the walks.
// Names and texts are the bytes as read, whatever they hold: the writers
// keep them exactly, and only the page shows them as a console would.
#ifndef ZONEWIPE_PREVIEW_PREVIEW_MODEL_H_
#define ZONEWIPE_PREVIEW_PREVIEW_MODEL_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "preview/note.h"

namespace zw::preview {

// An entry that disabled an object: its zone list and line number.
struct EntryRef {
  std::string zoneList;
  int line = 0;
};

// An entry that kept an object as a near miss: its zone list, line number,
// and how far outside the zone the object lies, in nautical miles.
struct NearMissRef {
  std::string zoneList;
  int line = 0;
  double distanceNm = 0;
};

// An entry the parser rejected, which zonewipe skips: its zone list, line
// number, text (its line, left-trimmed) and the parser's reasons.
struct RejectedEntry {
  std::string zoneList;
  int line = 0;
  std::string entry;
  std::vector<std::string> reasons;
};

// One accepted zone entry.
struct ZoneFeature {
  std::string zoneList;
  int line = 0;
  // The entry's text: its line, left-trimmed.
  std::string entry;
  // The entry's kind words in summary order (SummaryKinds).
  std::vector<std::string> kinds;
  bool isRectangle = false;
  // Ordered corners (rectangle: south-west in lat1/lon1, north-east in
  // lat2/lon2) or the centre in lat1/lon1 (circle); the entry's singles
  // widened to double.
  double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  // Radius in nautical miles (circles).
  double rangeNm = 0;
  // The entry's total of disabled objects.
  int64_t disabled = 0;
  // File name -> that file's count, in run order.
  std::vector<std::pair<std::string, int64_t>> files;
  // The entry's notes.
  std::vector<Note> notes;
};

// One record met by the walks of the files that the accepted entries match.
struct ObjectFeature {
  // The file's name as the search returned it.
  std::string file;
  // "VOR", "ILS", "NDB", "marker", "COM", "scenery" or "texture".
  std::string kind;
  // The record's kind byte; the level only for cells (0 = none).
  int recordKind = 0;
  int level = 0;
  // Byte offset of the record's first byte.
  int64_t offset = 0;
  // Degrees as decoded; a cell by its centre.
  double latitude = 0, longitude = 0;
  // The record as the page's engine takes it: its ObjectKind number and its
  // position fields as the walks read them before the run (RecordMet's).
  int objectKind = 0;
  int32_t positionFields[2] = {};
  // The entries that count it, in run order; twice when one entry counts
  // it twice; empty when nothing disables it.
  std::vector<EntryRef> disabledBy;
  // The entries that kept it as a near miss, in run order, once for each
  // time the text report lists it as kept.
  std::vector<NearMissRef> nearMissOf;
  // A texture or elevation cell's area in degrees, its edges as the cell
  // arithmetic gives them (hasCell false when the centre names no cell).
  bool hasCell = false;
  double cellSouth = 0, cellWest = 0, cellNorth = 0, cellEast = 0;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_PREVIEW_MODEL_H_
