#include "bgl/scenery_file.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "geo/coordinates.h"
#include "zonelist/zone_entry.h"
#include "support/memory_scenery_file.h"

namespace zw {
namespace {

// Files too short to hold a header: an empty in-memory file once handed a
// null data pointer to memcpy (found by the editors fuzz target under
// UBSan). Reads give zeros and report a short read, writes are dropped, and
// every editor leaves such a file as it is.
TEST(MemorySceneryFileTest, FilesShorterThanAHeader) {
  for (const std::vector<uint8_t>& original :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0x4D, 0x5A, 0x90}}) {
    SCOPED_TRACE(original.size());
    std::vector<uint8_t> bytes = original;
    MemorySceneryFile file(bytes);
    uint8_t out[4] = {1, 2, 3, 4};
    EXPECT_FALSE(file.Read(0, out, sizeof out));
    for (size_t i = 0; i < sizeof out; ++i)
      EXPECT_EQ(out[i], i < original.size() ? original[i] : 0);
    EXPECT_FALSE(file.Read(100, out, 1));
    EXPECT_EQ(out[0], 0);
    const uint8_t data[5] = {9, 9, 9, 9, 9};
    file.Write(3, data, sizeof data);
    file.Write(1000, data, sizeof data);
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(file.Length(), static_cast<int64_t>(original.size()));

    MemorySceneryOpener opener;
    opener.files["SHORT.BGL"] = original;
    ZoneEntry everywhere;
    everywhere.isRectangle = true;
    everywhere.lat1 = everywhere.lon1 = -1000;
    everywhere.lat2 = everywhere.lon2 = 1000;
    const LatitudeBands bands = BuildLatitudeBandTable();
    float count = 0;
    EditorContext ctx{opener, everywhere, bands, count};
    EditComSection(ctx, "SHORT.BGL");
    EditSceneSection(ctx, "SHORT.BGL");
    EditNdbSection(ctx, "SHORT.BGL");
    EditMarkerSection(ctx, "SHORT.BGL");
    EditVorIlsSection(ctx, "SHORT.BGL");
    for (int level = 1; level <= 6; ++level) EditTexSection(ctx, "SHORT.BGL", level);
    EXPECT_EQ(opener.files["SHORT.BGL"], original);
    EXPECT_EQ(count, 0);
  }
}

}  // namespace
}  // namespace zw
