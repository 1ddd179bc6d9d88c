#include "preview/html_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/page_rows.h"

namespace zw::preview {
namespace {

constexpr std::string_view kDataOpen = R"(<script type="application/json" id="zw-data">)";

TEST(HtmlPage, TextFromZoneListsAndFileNamesCannotLeaveTheDataScript) {
  std::ostringstream out;
  HtmlPageWriter page(out, "</title><script>alert(1)</script>");
  ObjectFeature object;
  object.file = "</script><script>alert(2)</script>.BGL";
  object.kind = "NDB";
  object.disabledBy = {{"<!--<script>.ZNL", 3}};
  page.Object(object);
  ZoneFeature zone;
  zone.zoneList = "<!--<script>.ZNL";
  zone.line = 3;
  zone.entry = "</SCRIPT ><script>alert(3)</script>\xFF";
  zone.kinds = {"</script>"};
  zone.files = {{"</script>", 1}};
  page.Zone(zone);
  page.Finish();
  const std::string html = out.str();

  const size_t open = html.find(kDataOpen);
  ASSERT_NE(open, std::string::npos);
  const size_t begin = open + kDataOpen.size();
  const size_t close = html.find("</script>", begin);
  ASSERT_NE(close, std::string::npos);
  const std::string data = html.substr(begin, close - begin);
  EXPECT_EQ(data.find('<'), std::string::npos) << data;
  EXPECT_NE(data.find(R"(\u003c/script>\u003cscript>alert(2))"), std::string::npos);
  EXPECT_NE(data.find(R"(alert(3)\u003c/script>\udcff")"), std::string::npos) << "the stray byte is kept";
  // Nothing of the data shows anywhere else in the page.
  EXPECT_EQ(html.find("alert("), html.find("alert(", begin));
  EXPECT_EQ(html.find("alert(", close), std::string::npos);
  EXPECT_EQ(html.rfind("</html>\n"), html.size() - 8);
}


TEST(HtmlPage, ObjectsAreWrittenAsTheyComeAndZonesAtTheEnd) {
  std::ostringstream out;
  HtmlPageWriter page(out);
  const size_t head = out.str().size();
  EXPECT_EQ(out.str().substr(head - kPageObjectsOpen.size()), kPageObjectsOpen);

  ObjectFeature a;
  a.file = "A.BGL";
  a.kind = "VOR";
  a.recordKind = 4;
  a.offset = 112;
  a.latitude = 47.4561;
  a.longitude = 8.5456;
  a.disabledBy = {{"Z.ZNL", 3}, {"Y.ZNL", 7}};
  // The fields' bytes as read: a 4-byte field past 2^31 is written as the
  // int32 the engine takes.
  a.objectKind = 0;
  a.positionFields[0] = 2636911;
  a.positionFields[1] = -2;
  page.Object(a);
  ObjectFeature b = a;
  b.file = "B.BGL";
  b.kind = "texture";
  b.level = 2;
  b.offset = int64_t{5} << 40;  // past 32 bits
  b.latitude = -33.5;
  b.longitude = -70.75;
  b.objectKind = 6;
  b.positionFields[0] = 254;  // a cell's column and row
  b.positionFields[1] = -3;
  b.disabledBy = {{"Y.ZNL", 7}};
  // Kept by two entries before, one of a zone list no object names elsewhere.
  b.nearMissOf = {{"X.ZNL", 4, 0.25}, {"Z.ZNL", 3, 1.5}};
  b.hasCell = true;
  b.cellSouth = 47.25;
  b.cellWest = 8.4375;
  b.cellNorth = 47.5;
  b.cellEast = 8.8;
  page.Object(b);
  // Many more: the rows go out as they come, not all at the end.
  ObjectFeature c;
  c.file = "A.BGL";
  c.kind = "VOR";
  for (int n = 0; n < 5000; ++n) page.Object(c);
  EXPECT_GT(out.str().size(), head + 40000);

  ZoneFeature zone;
  zone.zoneList = "Z.ZNL";
  zone.line = 3;
  zone.isRectangle = true;
  zone.lat1 = 47;
  zone.lon1 = 8;
  zone.lat2 = 48;
  zone.lon2 = 9;
  page.Zone(zone);
  page.Rejected(RejectedEntry{"R.ZNL", 9, "LSZH N4727 E00833 VOR", {"No range", "No file name"}});
  EXPECT_EQ(out.str().find("Z.ZNL"), std::string::npos) << "zones wait for the end";
  EXPECT_EQ(out.str().find("R.ZNL"), std::string::npos) << "rejected entries wait for the end";
  // The folder's names for the notes on drafts, those the page holds no
  // record of too.
  page.SceneryNames({"A.BGL", "B.BGL", "C.BGL", "README.TXT"});
  page.Finish();
  const std::string html = out.str();

  // Names are given by their number in the tables written at the end; the
  // near misses use the zone lists' table too. Last, the record as the
  // engine takes it.
  PageRows rows(html);
  const std::vector<double> want_a = {0, 0, 4, 0, 112, 47.4561, 8.5456, 2, 0, 3, 1, 7,
                                      472721 * 2 + 1, 83244 * 2, 0, 0, 0, 2636911, -2};
  const std::vector<double> want_b = {1, 1, 4, 2, 5.0 * (int64_t{1} << 40), -33.5, -70.75, 1, 1, 7,
                                      333000 * 2 + 2, 704500 * 2 + 1,
                                      2, 2, 4, 0.25, 0, 3, 1.5, 1, 47.25, 8.4375, 47.5, 8.8, 6, 254, -3};
  // Which fields are doubles, by their place in the row.
  const auto read = [&](const std::vector<double>& want, std::vector<size_t> doubles, const char* what) {
    for (size_t k = 0; k < want.size(); ++k) {
      const bool isDouble = std::find(doubles.begin(), doubles.end(), k) != doubles.end();
      const bool isSigned = k + 3 >= want.size();
      const double got = isDouble ? rows.D() : isSigned ? rows.S() : rows.U();
      EXPECT_EQ(got, want[k]) << what << " field " << k;
    }
  };
  read(want_a, {5, 6}, "a");
  read(want_b, {5, 6, 15, 18, 20, 21, 22, 23}, "b");
  // 0 is neither north nor east.
  for (int n = 0; n < 5000; ++n) read({0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0}, {5, 6}, "c");
  EXPECT_TRUE(rows.AtEnd());
  EXPECT_NE(html.find(R"(<script type="application/json" id="zw-data">{"rows":{"objects":5002,"bytes":)" +
                      std::to_string(rows.size()) + R"(,"disabledBy":3,"nearMisses":2,"cells":1},)"
                      R"("files":["A.BGL","B.BGL"],"kinds":["VOR","texture"],)"
                      R"("zoneLists":["Z.ZNL","Y.ZNL","X.ZNL"],"shown":[],"notes":[],)"
                      R"("sceneryNames":["A.BGL","B.BGL","C.BGL","README.TXT"],"title":"zonewipe-preview","zones":[)"),
            std::string::npos);
  EXPECT_NE(html.find(R"("zoneList":"Z.ZNL","line":3,)"), std::string::npos);
  EXPECT_NE(html.find("\n],\"rejected\":[\n"
                      R"({"zoneList":"R.ZNL","line":9,"entry":"LSZH N4727 E00833 VOR",)"
                      R"("reasons":["No range","No file name"]})"
                      "\n]}</script>"),
            std::string::npos)
      << html.substr(html.find("\"rejected\""), 200);
}

// Names are kept as read, so two files that a console shows alike stay two;
// the names and entries that show otherwise are paired with how they show.
TEST(HtmlPage, NamesStayExactAndThePageKnowsHowTheyShow) {
  std::ostringstream out;
  HtmlPageWriter page(out);
  for (const char* file : {"A\x01.BGL", "A\xE2\x98\xBA.BGL", "A\xE2\x98\xBA.BGL"}) {
    ObjectFeature object;
    object.file = file;
    object.kind = "NDB";
    object.disabledBy = {{"L\xFF.ZNL", 1}};
    page.Object(object);
  }
  ZoneFeature zone;
  zone.zoneList = "L\xFF.ZNL";
  zone.line = 1;
  zone.entry = "A\x01 N4730 E00830 5 NDB";
  zone.files = {{"A\x01.BGL", 1}, {"A\xE2\x98\xBA.BGL", 2}};
  page.Zone(zone);
  // A rejected entry's text and zone list show as the console shows them.
  page.Rejected(RejectedEntry{"R\x01.ZNL", 2, "A\x01 N4730", {"No range"}});
  page.Finish();
  const std::string html = out.str();
  const std::string smiley = "\xE2\x98\xBA";  // U+263A
  EXPECT_NE(html.find(R"("files":["A\u0001.BGL","A)" + smiley + R"(.BGL"])"), std::string::npos);
  EXPECT_NE(html.find(R"("files":{"A\u0001.BGL":1,"A)" + smiley + R"(.BGL":2})"), std::string::npos);
  // Code page 437 shows 0x01 as U+263A and 0xFF as U+00A0.
  EXPECT_NE(html.find(R"("shown":[["A\u0001 N4730","A)" + smiley + R"( N4730"],)"
                      R"(["A\u0001 N4730 E00830 5 NDB","A)" + smiley + R"( N4730 E00830 5 NDB"],)"
                      R"(["A\u0001.BGL","A)" + smiley + R"(.BGL"],["L\udcff.ZNL","L)" "\xC2\xA0" R"(.ZNL"],)"
                      R"(["R\u0001.ZNL","R)" + smiley + R"(.ZNL"]])"),
            std::string::npos)
      << html.substr(html.find("\"shown\""), 200);
}

}  // namespace
}  // namespace zw::preview
