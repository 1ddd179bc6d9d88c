/*
 * Checks the exact text, whole or in part, written for GeoJSON features and for the collection
 * around them. Two builders supply a plain object and a plain zone, and the tests change the
 * fields they are about, so the rest of the expected text stays put. Single features go through
 * free functions into a string stream. What depends on features written earlier, such as
 * separators, a near miss's entry text and the closing text, is checked through one writer that is
 * fed in order and then finished.
 */
#include "preview/geojson_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace zw::preview {
namespace {

// Sets no level, disabling entry, near miss or cell, so tests can rely on the output for those
// being absent or empty.
ObjectFeature Ndb() {
  ObjectFeature object;
  object.file = "LSZH.BGL";
  object.kind = "NDB";
  object.recordKind = 2;
  object.offset = 200;
  object.latitude = 47.5342;
  object.longitude = 8.4553;
  return object;
}

// The corners agree with the entry's text: N4715 is 47 degrees 15 minutes, so 47.25, and E00815 is
// 8.25. The kinds stand in another order than in the entry, which shows that the writer takes the
// list as given. The 6 disabled are the 3 + 3 of the two files.
ZoneFeature Rectangle() {
  ZoneFeature zone;
  zone.zoneList = "ZURICH.ZNL";
  zone.line = 5;
  zone.entry = "* N4715 E00815 N4745 E00900 TEX IMO";
  zone.kinds = {"IMO", "TEX"};
  zone.isRectangle = true;
  zone.lat1 = 47.25;
  zone.lon1 = 8.25;
  zone.lat2 = 47.75;
  zone.lon2 = 9;
  zone.disabled = 6;
  zone.files = {{"LSZH.BGL", 3}, {"SWISS.BGL", 3}};
  return zone;
}

std::string Written(void (*write)(std::ostream&, const ZoneFeature&, JsonContext),
                    const ZoneFeature& zone) {
  std::ostringstream out;
  write(out, zone, JsonContext::kFile);
  return out.str();
}

// The parameter list of the function passed in picks between the two overloads. The null pointer
// means no entry texts are at hand, as for a feature written outside a collection.
std::string Written(void (*write)(std::ostream&, const ObjectFeature&, JsonContext,
                                  const EntryTexts*),
                    const ObjectFeature& object) {
  std::ostringstream out;
  write(out, object, JsonContext::kFile, nullptr);
  return out.str();
}

TEST(GeoJsonWriter, ObjectFeatureCarriesEveryProperty) {
  ObjectFeature kept = Ndb();
  // Coordinates are longitude first, while the properties name latitude first. A record without a
  // level gets no "level" key at all.
  EXPECT_EQ(Written(WriteObjectFeature, kept),
            R"({"type":"Feature","geometry":{"type":"Point","coordinates":[8.4553,47.5342]},)"
            R"("properties":{"feature":"object","file":"LSZH.BGL","kind":"NDB","recordKind":2,)"
            R"("offset":200,"latitude":47.5342,"longitude":8.4553,"disabled":false,"disabledBy":[]}})");

  ObjectFeature cell;
  cell.file = "SWISS.BGL";
  cell.kind = "texture";
  cell.recordKind = 21;
  cell.level = 3;
  cell.offset = 800;
  cell.latitude = 47.45;
  cell.longitude = -8.55;
  // Counted by one entry twice and by a later one.
  cell.disabledBy = {{"ZURICH.ZNL", 5}, {"ZURICH.ZNL", 5}, {"MORE.ZNL", 2}};
  EXPECT_EQ(Written(WriteObjectFeature, cell),
            R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-8.55,47.45]},)"
            R"("properties":{"feature":"object","file":"SWISS.BGL","kind":"texture",)"
            R"("recordKind":21,"level":3,"offset":800,"latitude":47.45,"longitude":-8.55,)"
            R"("disabled":true,"disabledBy":[{"zoneList":"ZURICH.ZNL","line":5},{"zoneList":"ZURICH.ZNL","line":5},)"
            R"({"zoneList":"MORE.ZNL","line":2}]}})");
}

TEST(GeoJsonWriter, ObjectOutsideTheValidCoordinatesHasNoGeometry) {
  // Each pair has just one bad coordinate, so neither check can hide behind the other. NAN needs
  // its own case because every ordering comparison with it is false, so a test for "too small or
  // too large" alone would let it pass.
  const double positions[][2] = {{95.5, 8}, {-90.001, 8}, {47, 180.5}, {47, -200}, {NAN, 8}};
  for (const auto& p : positions) {
    ObjectFeature object = Ndb();
    object.latitude = p[0];
    object.longitude = p[1];
    const std::string text = Written(WriteObjectFeature, object);
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(text.rfind(R"({"type":"Feature","geometry":null,)", 0), 0u) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  }
  // The limits themselves still count as valid.
  EXPECT_TRUE(ValidPosition(90, -180));
}

TEST(GeoJsonWriter, RectangleZoneFeature) {
  // The ring starts at the south-west corner, runs counter-clockwise and repeats its first
  // position as the fifth, since a GeoJSON polygon ring must be closed.
  EXPECT_EQ(Written(WriteZoneFeature, Rectangle()),
            R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[8.25,47.25],)"
            R"([9,47.25],[9,47.75],[8.25,47.75],[8.25,47.25]]]},"properties":{"feature":"zone",)"
            R"("rejected":false,"zoneList":"ZURICH.ZNL","line":5,)"
            R"("entry":"* N4715 E00815 N4745 E00900 TEX IMO","kinds":["IMO","TEX"],)"
            R"("kindsText":"IMO,TEX","shape":"rectangle","southWest":[8.25,47.25],)"
            R"("northEast":[9,47.75],"clipped":false,"disabled":6,)"
            R"("files":{"LSZH.BGL":3,"SWISS.BGL":3},"notes":[]}})");
}

TEST(GeoJsonWriter, CircleAndZonesOutsideAndRepeatedFileNames) {
  ZoneFeature circle = Rectangle();
  circle.isRectangle = false;
  // The float nearest to 47.45, widened to double, is 47.45000076293945, so the long digits are
  // expected below rather than 47.45.
  circle.lat1 = 47.45f;
  circle.lon1 = 8.55f;
  circle.rangeNm = 8;
  // LSZH.BGL comes twice, apart from each other: 4 + 1 gives 5 at the place of its first mention,
  // and with SWISS.BGL's 1 the sum is still the 6 disabled.
  circle.files = {{"LSZH.BGL", 4}, {"SWISS.BGL", 1}, {"LSZH.BGL", 1}};
  const std::string text = Written(WriteZoneFeature, circle);
  EXPECT_EQ(text.rfind(R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[)", 0),
            0u);
  EXPECT_NE(text.find(R"("shape":"circle","centre":[8.550000190734863,47.45000076293945],)"
                      R"("rangeNm":8,"clipped":false,)"),
            std::string::npos)
      << text;
  // An object cannot hold a name twice: the counts are added up.
  EXPECT_NE(text.find(R"("files":{"LSZH.BGL":5,"SWISS.BGL":1},"notes":[]}})"), std::string::npos) << text;

  // Both latitudes lie beyond the pole while the longitudes stay valid, so nothing of the
  // rectangle is left to draw: the geometry is null, yet the zone still counts as clipped.
  ZoneFeature north = Rectangle();
  north.lat1 = 91;
  north.lat2 = 99;
  const std::string outside = Written(WriteZoneFeature, north);
  EXPECT_EQ(outside.rfind(R"({"type":"Feature","geometry":null,)", 0), 0u) << outside;
  EXPECT_NE(outside.find(R"("clipped":true)"), std::string::npos);
}

// A near miss names its entry's text when the entry's zone came before; a
// rejected entry is a zone without geometry; a cell's area follows its cell.
TEST(GeoJsonWriter, NearMissesRejectedEntriesAndCellsAreas) {
  std::ostringstream out;
  GeoJsonWriter writer(out);
  writer.Zone(Rectangle());
  writer.Rejected(RejectedEntry{"ZURICH.ZNL", 7, "LSZH N4727 25 VOR", {"No Longitude"}});
  ObjectFeature kept = Ndb();
  kept.nearMissOf = {{"ZURICH.ZNL", 5, 0.5}, {"LATER.ZNL", 2, 0.125}};
  writer.Object(kept);
  ObjectFeature cell;
  cell.file = "SWISS.BGL";
  cell.kind = "texture";
  cell.recordKind = 4;
  cell.level = 2;
  cell.offset = 265;
  cell.latitude = 47.5;
  cell.longitude = 8.75;
  cell.disabledBy = {{"ZURICH.ZNL", 5}};
  // With this set, one call to Object writes two features, the record's point and then the cell's
  // rectangle.
  cell.hasCell = true;
  cell.cellSouth = 47.25;
  cell.cellWest = 8.5;
  cell.cellNorth = 47.75;
  cell.cellEast = 9;
  writer.Object(cell);
  // The cell at 180 degrees of a grid whose columns run past it.
  ObjectFeature beyond = cell;
  // The new offset tells this cell's features from those at 265. Only the east edge, 180.5, is out
  // of range, and that is enough to leave the area without geometry.
  beyond.offset = 275;
  beyond.cellWest = 179.5;
  beyond.cellEast = 180.5;
  writer.Object(beyond);
  writer.Finish();
  const std::string text = out.str();

  // The line breaks around the feature pin one feature to a line, with the comma at the end of the
  // line.
  EXPECT_NE(text.find("\n" R"({"type":"Feature","geometry":null,"properties":{"feature":"zone",)"
                      R"("rejected":true,"zoneList":"ZURICH.ZNL","line":7,"entry":"LSZH N4727 25 VOR",)"
                      R"("reasons":["No Longitude"]}},)" "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("longitude":8.4553,"disabled":false,"disabledBy":[],"nearMissOf":[)"
                      R"({"zoneList":"ZURICH.ZNL","line":5,"entry":"* N4715 E00815 N4745 E00900 TEX IMO",)"
                      R"("distanceNm":0.5},{"zoneList":"LATER.ZNL","line":2,"distanceNm":0.125}]}},)" "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("disabledBy":[{"zoneList":"ZURICH.ZNL","line":5}]}},)" "\n"
                      R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":)"
                      R"([[[8.5,47.25],[9,47.25],[9,47.75],[8.5,47.75],[8.5,47.25]]]},)"
                      R"("properties":{"feature":"cell","file":"SWISS.BGL","kind":"texture","level":2,)"
                      R"("offset":265,"disabled":true,"south":47.25,"west":8.5,"north":47.75,"east":9}},)" "\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"({"type":"Feature","geometry":null,"properties":{"feature":"cell",)"
                      R"("file":"SWISS.BGL","kind":"texture","level":2,"offset":275,)"),
            std::string::npos)
      << text;
  // Objects without a near miss or a cell say nothing of them.
  EXPECT_EQ(Written(WriteObjectFeature, Ndb()).find("nearMissOf"), std::string::npos);
}

TEST(GeoJsonWriter, CollectionIsStreamedAndClosedOnce) {
  std::ostringstream out;
  GeoJsonWriter writer(out);
  EXPECT_EQ(out.str(), R"({"type":"FeatureCollection","features":[)");
  writer.Object(Ndb());
  const size_t afterObject = out.str().size();
  // The text ends with the feature's own brackets and no comma: the separator comes only with the
  // next feature, so none is left dangling before the closing bracket.
  EXPECT_EQ(out.str().substr(afterObject - 3), "]}}") << "the feature is written at once";
  writer.Zone(Rectangle());
  writer.Finish();
  writer.Finish();
  const std::string text = out.str();
  EXPECT_EQ(text.substr(text.size() - 15), "\n],\"notes\":[]}\n");
  // The first place where the closing bytes occur is also the end of the text, so the second
  // Finish added nothing.
  EXPECT_EQ(text.find("]}\n"), text.size() - 3) << "closed once";
  EXPECT_NE(text.find("]}},\n{\"type\":\"Feature\""), std::string::npos);

  std::ostringstream empty;
  GeoJsonWriter none(empty);
  none.Finish();
  // Without features the line break before the closing bracket remains, and the result is still
  // valid JSON.
  EXPECT_EQ(empty.str(), "{\"type\":\"FeatureCollection\",\"features\":[\n],\"notes\":[]}\n");
}

}  // namespace
}  // namespace zw::preview
