#include "preview/preview_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bgl/overlay_scenery_file.h"
#include "geo/coordinates.h"
#include "preview/feature_collector.h"
#include "preview/text_report.h"
#include "scenery_builder/scenery_builder.h"
#include "scenery_builder/tex_cell_grid.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"

namespace zw::preview {
namespace {

// A position as a zone list's word with seconds (N064240, E001030).
std::string SecondsWord(double v, bool latitude) {
  const char letter = latitude ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
  const long seconds = std::lround(std::abs(v) * 3600);
  char text[16];
  std::snprintf(text, sizeof text, latitude ? "%c%02ld%02ld%02ld" : "%c%03ld%02ld%02ld", letter,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// A texture cell whose whole row lies outside the zone's latitudes, yet
// whose centre lies within the near-miss distance of the zone: the walks
// of the zone's grid need not take its row to decide (no cell of it is
// inside), but the report, the GeoJSON and the page list it as kept. A
// circle of 200 nm whose southern edge is 6 nm north of the row's northern
// edge; the cell's centre 12 nm outside the range. A second entry far
// away makes the one walk for several entries take the file.
class RowOutsideTheZone : public ::testing::Test {
 protected:
  void SetUp() override {
    bands = BuildLatitudeBandTable();
    const TexCellIndex cell = NearestTexCell(bands, 4, 6.5, 1.0);
    const std::optional<TexCentre> centre = TexCellCentreDegrees(bands, 4, cell.column, cell.row);
    ASSERT_TRUE(centre);
    SceneryBuilder builder;
    builder.AddTexCell(4, cell.row, cell.column);
    const std::vector<uint8_t> bytes = builder.Build();
    disk.files["A.BGL"] = std::string(bytes.begin(), bytes.end());
    const std::string circle = "A " + SecondsWord(centre->latitude + 212.0 / 60, true) + " " +
                               SecondsWord(centre->longitude, false) + " 200 TEX";
    disk.files["LIST.ZNL"] = circle + "\r\nA S4000 W04000 5 TEX\r\n";
  }

  std::string Report(Walking walking, int entries) {
    if (entries == 1) {
      std::string& list = disk.files["LIST.ZNL"];
      list = list.substr(0, list.find("\r\n") + 2);
    }
    ProgramState state;
    state.bands = bands;
    MemoryOutput out;
    Console console(out);
    TextReport text(console, state.bands);
    SimulateRun(disk, state, text, text, true, walking);
    return out.text;
  }

  LatitudeBands bands;
  MemoryDisk disk;
};

TEST_F(RowOutsideTheZone, TheReportKeepsTheCellAsANearMiss) {
  for (const Walking walking : {Walking::kOncePerFile, Walking::kOncePerEntry})
    for (const int entries : {2, 1}) {
      SCOPED_TRACE(std::to_string(entries) + " entries, " +
                   (walking == Walking::kOncePerFile ? "once per file" : "once per entry"));
      const std::string report = Report(walking, entries);
      const size_t kept = report.find("    kept     texture L4 ");
      ASSERT_NE(kept, std::string::npos) << report;
      const size_t nm = report.find(" nm outside", kept);
      ASSERT_NE(nm, std::string::npos) << report;
      const size_t number = report.rfind(' ', nm - 1) + 1;
      EXPECT_NEAR(std::stod(report.substr(number, nm - number)), 12, 0.1) << report;
      EXPECT_NE(report.find("A.BGL: no objects disabled"), std::string::npos) << report;
    }
}

TEST_F(RowOutsideTheZone, TheFeaturesKeepTheCellAsANearMiss) {
  ProgramState state;
  state.bands = bands;
  FeatureCollector features(false, [](const ZoneFeature&) {});
  SimulateRun(disk, state, features, features, false);
  OverlaySceneryOpener opener(disk, state.sceneryDir);
  features.Finish(opener, bands);
  int cells = 0;
  features.ForEachObject([&](const ObjectFeature& object) {
    ++cells;
    EXPECT_EQ(object.kind, "texture");
    EXPECT_TRUE(object.disabledBy.empty());
    ASSERT_EQ(object.nearMissOf.size(), 1u);
    EXPECT_EQ(object.nearMissOf[0].line, 1);
    EXPECT_NEAR(object.nearMissOf[0].distanceNm, 12, 0.1);
  });
  EXPECT_EQ(cells, 1);
}

}  // namespace
}  // namespace zw::preview
