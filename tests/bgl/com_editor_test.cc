/*
 * Checks the COM section editor byte for byte on small hand-built file images. Cases() pairs each
 * image and zone with the bytes and count expected afterwards, and the parameterised test runs
 * every pair through ExpectEdit, with and without a view. Two separate tests cover what a pair
 * can't express: a thrown error, and a second call on the same file. Disabling a record at k
 * zeroes its latitude and longitude, the six bytes from k + 3, so most expected images are the
 * input with that range cleared.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/grid_fixture.h"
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
constexpr size_t kSize = 240;

// A file of `size` bytes whose COM pointer is `pointer`.
Image ComFile(int32_t pointer, size_t size = kSize) {
  // Bytes not set later keep the image's background value, so a write outside the expected range
  // shows up in the comparison.
  Image image(size);
  image.I32(74, pointer);
  return image;
}

// A COM frequency record at k; the bytes the editor does not read carry
// markers so that a stray write shows.
Image& ComRecord(Image& image, int64_t k, int32_t lat, int32_t lon,
                 int16_t length) {
  return image.U8(k, 4).Fill(k + 1, 2, 0xA1).I24(k + 3, lat).I24(k + 6, lon)
      .U8(k + 9, 0xA9).I16(k + 10, length);
}

const ZoneEntry kZone = Rectangle(10, 10, 20, 20);
// Positions are stored in file units: 15 degrees is 833479 in latitude and 699051 in longitude,
// both within a signed 24-bit field.
const int32_t kInLat = LatUnits(15), kInLon = LonUnits(15);
const int32_t kOutLat = LatUnits(30);

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases;
  auto add = [&](const char* name, const Image& before, const ZoneEntry& zone,
                 const Image& after, float count) {
    cases.push_back({name, before, zone, after, count});
  };

  {
    // The record would match the zone, so a count of 0 shows that the walk never began.
    Image f = ComFile(0);
    ComRecord(f, kSection, kInLat, kInLon, 12);
    add("PointerZeroWalksNothing", f, kZone, f, 0);
  }
  {
    Image f = ComFile(kSection);
    f.Zero(120, 3);                       // three filler bytes
    f.U8(123, 21).Fill(124, 8, 0x04);     // fixed 9-byte record
    // The block's length counts its kind byte and the length field itself: 132 + 5 gives 137,
    // where the next record starts.
    f.U8(132, 1).I16(133, 5).Fill(135, 2, 0x04);  // block of length 5
    ComRecord(f, 137, kInLat, kInLon, 12);
    f.U8(149, 0xFF);                      // end of the section
    // This record also lies in the zone; it must stay intact because the walk ends at 149.
    ComRecord(f, 150, kInLat, kInLon, 12);
    Image after = f;
    after.Zero(140, 6);
    add("SkipsFillerFixedAndBlockRecords", f, kZone, after, 1);
  }
  {
    Image f = ComFile(kSection);
    ComRecord(f, 120, kOutLat, kInLon, 12);
    // The first record is outside the zone but still sets the step, 120 + 12 = 132; this one's 20
    // leads to the end mark at 152.
    ComRecord(f, 132, kInLat, kInLon, 20);
    f.U8(152, 0xFF);
    ComRecord(f, 153, kInLat, kInLon, 12);
    Image after = f;
    after.Zero(135, 6);
    add("StepsByEachRecordsLength", f, kZone, after, 1);
  }
  {
    Image f = ComFile(kSection);
    // A length of 0 gives no way forward, so the record at 120 is edited and the matching one at
    // 132 is left alone.
    ComRecord(f, 120, kInLat, kInLon, 0);
    ComRecord(f, 132, kInLat, kInLon, 12);
    f.U8(144, 0xFF);
    Image after = f;
    after.Zero(123, 6);
    add("LengthZeroIsTestedThenEnds", f, kZone, after, 1);
  }
  {
    // Followed, the length would lead to a read before the start of the file.
    Image f = ComFile(kSection);
    ComRecord(f, 120, kInLat, kInLon, -200);
    Image after = f;
    after.Zero(123, 6);
    add("NegativeLengthIsTestedThenEnds", f, kZone, after, 1);
  }
  {
    Image f = ComFile(kSection);
    // Unlike a COM record, a block has no position to test, so nothing changes before the walk
    // ends.
    f.U8(120, 1).I16(121, 0);
    ComRecord(f, 123, kInLat, kInLon, 12);
    add("BlockLengthZeroEnds", f, kZone, f, 0);
  }
  {
    Image f = ComFile(kSection);
    f.U8(120, 1).I16(121, -200);
    ComRecord(f, 123, kInLat, kInLon, 12);
    add("BlockLengthNegativeEnds", f, kZone, f, 0);
  }
  {
    Image f = ComFile(kSection);
    f.U8(120, 2);
    ComRecord(f, 121, kInLat, kInLon, 12);
    add("OtherKindEnds", f, kZone, f, 0);
  }
  {
    Image f = ComFile(static_cast<int32_t>(kSize));
    add("PointerAtEndWritesNothing", f, kZone, f, 0);
  }
  {
    Image f = ComFile(100000);
    add("PointerPastEndWritesNothing", f, kZone, f, 0);
  }
  {
    Image f = ComFile(kSection, 130);
    f.Zero(120, 10);
    add("FillersRunningToTheEndStop", f, kZone, f, 0);
  }
  {
    // The file ends inside the longitude field: its missing high byte reads
    // as zero, which puts the record near longitude 0.94 (inside), not 15.
    Image f = ComFile(kSection, 128);
    // Bytes 126 and 127 hold the low part of the longitude, 0xAAAB or 43691 units, about 0.94
    // degrees. Only five bytes are left to clear, 123 to 127.
    ComRecord(f, 120, kInLat, kInLon, 12);
    Image after = f;
    after.Zero(123, 5);
    add("RecordCutShortIsTestedWithZeros", f, Rectangle(10, 0.5f, 20, 1.5f),
        after, 1);
  }
  {
    Image f = ComFile(kSection, 140);
    // 120 + 20 is 140, exactly the file's size, so no end mark follows; the eight trailing bytes
    // of the record must survive.
    ComRecord(f, 120, kInLat, kInLon, 20);
    f.Fill(132, 8, 0x5A);
    Image after = f;
    after.Zero(123, 6);
    add("RecordEndingAtFileEnd", f, kZone, after, 1);
  }
  {
    Image f = ComFile(kSection);
    // The position is already 0/0, so disabling it changes no byte and only the count tells that
    // it matched. The two zones put that point on opposite corners, which shows both edges are
    // inclusive.
    ComRecord(f, 120, 0, 0, 12);
    f.U8(132, 0xFF);
    add("DisabledRecordCountedAgainAtSouthWestCorner", f, Rectangle(0, 0, 1, 1),
        f, 1);
    add("NorthEastCornerIsInside", f, Rectangle(-1, -1, 0, 0), f, 1);
  }
  {
    Image f = ComFile(kSection);
    // One latitude unit is about 0.000018 degrees, the smallest step south of the edge that the
    // file can hold.
    ComRecord(f, 120, -1, 0, 12);
    f.U8(132, 0xFF);
    add("JustSouthOfTheEdgeIsOutside", f, Rectangle(0, 0, 1, 1), f, 0);
  }
  {
    Image f = ComFile(kSection);
    ComRecord(f, 120, kInLat, kInLon, 12);
    f.U8(132, 0xFF);
    // Computed from the stored units turned back into degrees, as floats, since rounding to units
    // moves the point slightly off 15/15.
    const float d = ZoneDistance(static_cast<float>(LatitudeToDegrees(kInLat)),
                                 static_cast<float>(LongitudeToDegrees(kInLon)),
                                 14, 14);
    Image after = f;
    after.Zero(123, 6);
    add("RangeEqualToDistanceIsOutside", f, Circle(14, 14, d), f, 0);
    // nextafter gives the next float above d, so the two cases pin the comparison down as strictly
    // less than the range.
    add("RangeJustAboveDistanceIsInside", f,
        Circle(14, 14, std::nextafter(d, INFINITY)), after, 1);
  }
  return cases;
}

class ComEditorCase : public ::testing::TestWithParam<EditCase> {};

TEST_P(ComEditorCase, EditsExactlyTheExpectedBytes) {
  gridfx::ExpectEdit(GetParam(), [](EditorContext& ctx) { EditComSection(ctx, gridfx::kFileName); });
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Walks, ComEditorCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ComEditor, NegativePointerIsAFileError) {
  Harness h;
  h.zone = kZone;
  Image f = ComFile(-5);
  ComRecord(f, kSection, kInLat, kInLon, 12);
  h.Load(f);
  EXPECT_THROW(EditComSection(h.ctx, gridfx::kFileName), PlatformError);
  // The error must come before any write or count, even though a matching record lies in the file.
  EXPECT_EQ(h.File(), f.bytes());
  EXPECT_EQ(h.count, 0);
}

TEST(ComEditor, SecondCallSeesTheFirstCallsWrites) {
  Harness h;
  h.zone = kZone;
  Image f = ComFile(kSection);
  ComRecord(f, kSection, kInLat, kInLon, 12);
  f.U8(132, 0xFF);
  h.Load(f);
  EditComSection(h.ctx, gridfx::kFileName);
  EditComSection(h.ctx, gridfx::kFileName);
  // The record now lies at 0/0, outside the zone: counted once only.
  EXPECT_EQ(h.count, 1);
  // This opener counts one open for each editor call, so the second walk reads the file afresh.
  EXPECT_EQ(h.opener.opens, 2);
}

}  // namespace
}  // namespace zw
