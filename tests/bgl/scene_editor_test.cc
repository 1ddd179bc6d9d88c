#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/grid_fixture.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/platform_error.h"

namespace zw {
namespace {

using gridfx::Circle;
using gridfx::EditCase;
using gridfx::Harness;
using gridfx::Image;
using gridfx::LatUnits;
using gridfx::LonUnits;
using gridfx::Rectangle;

constexpr int64_t kSection = 120;

Image SceneFile(int32_t pointer, size_t size = 360) {
  Image image(size);
  image.I32(58, pointer);
  return image;
}

// An object record at k with raw latitude and longitude values (the editor
// halves the one and divides the other by 256). Bytes the editor does not
// interpret carry markers.
Image& ObjectRecord(Image& image, int64_t k, uint8_t kind, int32_t rawLat,
                    int32_t rawLon, int16_t length) {
  return image.U8(k, kind).I32(k + 1, rawLat).I32(k + 5, rawLon)
      .U8(k + 9, 0xB9).I16(k + 10, length).Fill(k + 12, 3, 0xC1);
}

const ZoneEntry kZone = Rectangle(10, 10, 20, 20);
const int32_t kInLat = 2 * LatUnits(15), kInLon = 256 * LonUnits(15);

// A zone holding exactly the units (lat, lon) and none next to them.
ZoneEntry UnitWindow(int32_t lat, int32_t lon) {
  const double halfLat = LatitudeToDegrees(1) / 2;
  const double halfLon = LongitudeToDegrees(1) / 2;
  return Rectangle(static_cast<float>(LatitudeToDegrees(lat) - halfLat),
                   static_cast<float>(LongitudeToDegrees(lon) - halfLon),
                   static_cast<float>(LatitudeToDegrees(lat) + halfLat),
                   static_cast<float>(LongitudeToDegrees(lon) + halfLon));
}

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases;
  auto add = [&](const char* name, const Image& before, const ZoneEntry& zone,
                 const Image& after, float count) {
    cases.push_back({name, before, zone, after, count});
  };

  {
    Image f = SceneFile(0);
    ObjectRecord(f, kSection, 5, kInLat, kInLon, 15);
    add("PointerZeroWalksNothing", f, kZone, f, 0);
  }
  {
    Image f = SceneFile(kSection);
    f.Zero(120, 2);
    f.U8(122, 21).Fill(123, 8, 0x05);    // fixed 9 bytes
    f.U8(131, 37).Fill(132, 139, 0x05);  // fixed 140 bytes
    ObjectRecord(f, 271, 5, kInLat, kInLon, 15);
    ObjectRecord(f, 286, 8, kInLat, kInLon, 15);
    ObjectRecord(f, 301, 11, kInLat, kInLon, 15);
    f.U8(316, 2);                        // ends the walk
    ObjectRecord(f, 317, 5, kInLat, kInLon, 15);
    Image after = f;
    after.Zero(272, 8).Zero(287, 8).Zero(302, 8);
    add("VisitsAllObjectKindsAndSkipsFixedRecords", f, kZone, after, 3);
  }
  {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 5, 2 * LatUnits(30), kInLon, 15);
    ObjectRecord(f, 135, 8, kInLat, kInLon, 20);
    f.U8(155, 0xFF);
    Image after = f;
    after.Zero(136, 8);
    add("StepsByEachRecordsLength", f, kZone, after, 1);
  }
  // Exact halves round to even: truncation, rounding up and rounding away
  // from zero each miss one of these.
  struct Rounding {
    const char* name;
    int32_t rawLat, rawLon, lat, lon;
  };
  for (const Rounding& r : {Rounding{"RoundsHalvesToEven3And384", 3, 384, 2, 2},
                            Rounding{"RoundsHalvesToEven5And640", 5, 640, 2, 2},
                            Rounding{"RoundsHalvesToEvenMinus3AndMinus384", -3,
                                     -384, -2, -2},
                            Rounding{"RoundsHalvesToEvenMinus5AndMinus640", -5,
                                     -640, -2, -2},
                            Rounding{"RoundsToNearest7And400", 7, 400, 4, 2}}) {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 8, r.rawLat, r.rawLon, 15);
    f.U8(135, 0xFF);
    Image after = f;
    after.Zero(121, 8);
    add(r.name, f, UnitWindow(r.lat, r.lon), after, 1);
  }
  {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 5, kInLat, kInLon, 0);
    ObjectRecord(f, 135, 5, kInLat, kInLon, 15);
    Image after = f;
    after.Zero(121, 8);
    add("LengthZeroIsTestedThenEnds", f, kZone, after, 1);
  }
  {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 5, kInLat, kInLon, -200);
    Image after = f;
    after.Zero(121, 8);
    add("NegativeLengthIsTestedThenEnds", f, kZone, after, 1);
  }
  {
    // The block runs two bytes past the end; the record's length leads to a
    // kind byte still inside the file, but the short read ends the walk.
    Image f = SceneFile(kSection, 133);
    ObjectRecord(f, 120, 5, kInLat, kInLon, 12);
    f.U8(132, 5);
    Image after = f;
    after.Zero(121, 8);
    add("ShortBlockReadEndsTheWalk", f, Rectangle(0, 0, 20, 20), after, 1);
  }
  {
    // Only the low byte of the longitude is inside the file, and it is 0.
    Image f = SceneFile(kSection, 126);
    ObjectRecord(f, 120, 11, kInLat, kInLon, 15);
    Image after = f;
    after.Zero(121, 5);
    add("RecordCutShortIsTestedWithZeros", f, Rectangle(10, -1, 20, 1), after,
        1);
  }
  {
    Image f = SceneFile(kSection, 130);
    f.Zero(120, 10);
    add("FillersRunningToTheEndStop", f, kZone, f, 0);
  }
  {
    Image f = SceneFile(360);
    add("PointerAtEndWritesNothing", f, Rectangle(-1, -1, 1, 1), f, 0);
    Image g = SceneFile(100000);
    add("PointerPastEndWritesNothing", g, Rectangle(-1, -1, 1, 1), g, 0);
  }
  {
    // A file that ends inside the pointer field: the pointer reads as 16,
    // where a record lies, but the short read keeps the walk from starting.
    Image cut(60);
    cut.I16(58, 16);
    ObjectRecord(cut, 16, 5, kInLat, kInLon, 15);
    add("PointerFieldCutShortStartsNoWalk", cut, kZone, cut, 0);
    Image whole(62);
    whole.I32(58, 16);
    ObjectRecord(whole, 16, 5, kInLat, kInLon, 15);
    whole.U8(31, 0xFF);
    Image after = whole;
    after.Zero(17, 8);
    add("PointerFieldWholeStartsTheWalk", whole, kZone, after, 1);
  }
  {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 5, 0, 0, 15);
    f.U8(135, 0xFF);
    add("DisabledRecordCountedAgainAtSouthWestCorner", f, Rectangle(0, 0, 1, 1),
        f, 1);
    add("NorthEastCornerIsInside", f, Rectangle(-1, -1, 0, 0), f, 1);
    Image west = SceneFile(kSection);
    ObjectRecord(west, 120, 5, 0, -256, 15);
    west.U8(135, 0xFF);
    add("JustWestOfTheEdgeIsOutside", west, Rectangle(0, 0, 1, 1), west, 0);
  }
  {
    Image f = SceneFile(kSection);
    ObjectRecord(f, 120, 5, kInLat, kInLon, 15);
    f.U8(135, 0xFF);
    const float d =
        ZoneDistance(static_cast<float>(LatitudeToDegrees(kInLat / 2)),
                     static_cast<float>(LongitudeToDegrees(kInLon / 256)), 14,
                     14);
    Image after = f;
    after.Zero(121, 8);
    add("RangeEqualToDistanceIsOutside", f, Circle(14, 14, d), f, 0);
    add("RangeJustAboveDistanceIsInside", f,
        Circle(14, 14, std::nextafter(d, INFINITY)), after, 1);
  }
  return cases;
}

class SceneEditorCase : public ::testing::TestWithParam<EditCase> {};

TEST_P(SceneEditorCase, EditsExactlyTheExpectedBytes) {
  gridfx::ExpectEdit(GetParam(), [](EditorContext& ctx) { EditSceneSection(ctx, gridfx::kFileName); });
}

INSTANTIATE_TEST_SUITE_P(Walks, SceneEditorCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(SceneEditor, NegativePointerIsAFileError) {
  Harness h;
  h.zone = kZone;
  Image f = SceneFile(-5);
  ObjectRecord(f, kSection, 5, kInLat, kInLon, 15);
  h.Load(f);
  EXPECT_THROW(EditSceneSection(h.ctx, gridfx::kFileName), PlatformError);
  EXPECT_EQ(h.File(), f.bytes());
  EXPECT_EQ(h.count, 0);
}

}  // namespace
}  // namespace zw
