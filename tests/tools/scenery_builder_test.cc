/*
 * Checks the scenery builder in three steps: the conversion of degrees to stored units, the exact
 * bytes of the built sections, and the behaviour of the real editors on a built file. Records are
 * added first, Build lays them out, and Offset then tells where a record landed, so ids can be
 * turned into offsets only after Build. The texture grid functions are tested on their own and
 * then used to choose cells inside and outside a zone. The last test runs the editors on an
 * in-memory file and compares every byte with a prediction made from the record ids.
 */
#include "scenery_builder/scenery_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

#include "bgl/record_layouts.h"
#include "bgl/scenery_file.h"
#include "bgl/editors.h"
#include "geo/coordinates.h"
#include "scenery_builder/tex_cell_grid.h"
#include "zonelist/zone_entry.h"
#include "support/memory_scenery_file.h"

namespace zw {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian; at() throws when the field runs past the end of the file.
int32_t Int32At(const Bytes& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b.at(at)) |
                              (static_cast<uint32_t>(b.at(at + 1)) << 8) |
                              (static_cast<uint32_t>(b.at(at + 2)) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}
// DecodePosition24 gets a bare pointer and cannot know the file's size, so the end of the field is
// compared with it first. The value is signed: the bytes FE FF FF give -2.
int32_t Int24At(const Bytes& b, size_t at) {
  EXPECT_LE(at + 3, b.size());
  return DecodePosition24(&b.at(at));
}
Bytes Slice(const Bytes& b, size_t at, size_t n) {
  EXPECT_LE(at + n, b.size());
  return Bytes(b.begin() + at, b.begin() + at + n);
}

// ---------------------------------------------------------------- units

TEST(SceneryBuilderUnits, DegreesRoundToTheNearestUnit) {
  // A quarter turn is 5000875 latitude units but 4194304 (2 to the power 22) longitude units, so
  // the two conversions cannot share a factor. The cases at 0.6 and 0.4 of a unit tell rounding
  // from truncation on both sides of zero.
  const double latUnit = 1.7996850551e-5;  // degrees per latitude unit
  const double lonUnit = 2.1457672119e-5;
  struct Case {
    double degrees;
    bool latitude;
    int32_t value;
  } cases[] = {
      {90, true, 5000875},          {-90, true, -5000875},
      {90, false, 4194304},         {-180, false, -8388608},
      {0.6 * latUnit, true, 1},     {0.4 * latUnit, true, 0},
      {-0.6 * lonUnit, false, -1},  {-0.4 * lonUnit, false, 0},
  };
  for (const auto& c : cases) {
    const int32_t v = c.latitude ? LatitudeValue(c.degrees) : LongitudeValue(c.degrees);
    EXPECT_EQ(v, c.value) << c.degrees << (c.latitude ? " lat" : " lon");
  }
  // Converting back lands within half a unit of the degrees given.
  const RawPosition p = PositionAt(47.458333, -8.548611);
  // Rounding to the nearest unit can be off by half a unit at most, hence the tolerance.
  EXPECT_NEAR(LatitudeToDegrees(p.latitude), 47.458333, latUnit / 2);
  EXPECT_NEAR(LongitudeToDegrees(p.longitude), -8.548611, lonUnit / 2);
}

TEST(SceneryBuilderUnits, PositionsOutsideA24BitFieldAreRefused) {
  // A signed 24-bit field ends at 8388607. Longitude -180 is stored as -8388608 and fits, while
  // +180 is one too many. Latitude 151 would be about 8390357; the limit tested is that of the
  // field, not the pole.
  EXPECT_THROW(LongitudeValue(180), std::invalid_argument);  // 8388608
  EXPECT_THROW(LatitudeValue(151), std::invalid_argument);
  EXPECT_THROW(LatitudeValue(NAN), std::invalid_argument);
  SceneryBuilder b;
  EXPECT_THROW(b.AddNdb({8388608, 0}), std::invalid_argument);
  EXPECT_THROW(b.AddObject(8, {0, -8388609}), std::invalid_argument);
  // Both ends of the range are accepted. Objects store the longitude value × 256, and 8388607 ×
  // 256 = 2147483392 still fits 32 bits.
  EXPECT_NO_THROW(b.AddObject(8, {-8388608, 8388607}));
}

// --------------------------------------------------------------- layout

TEST(SceneryBuilderLayout, AnEmptyBuilderGivesAHeaderWithNullPointers) {
  SceneryBuilder b;
  EXPECT_EQ(b.Build(), Bytes(SceneryBuilder::kHeaderSize, 0));
}

TEST(SceneryBuilderLayout, OnlyPresentSectionsHavePointers) {
  SceneryBuilder b;
  b.AddNdb(PositionAt(1, 2));
  b.AddTexCell(3, 0, 0);
  const Bytes f = b.Build();
  // 181: the header, the 9-byte latitude band, one 42-byte NDB record and the section's two end
  // bytes.
  const size_t texStart = 128 + 9 + 42 + 2;  // after the NDB section
  // The header offsets of the section pointers. NDB records are reached from 78 and texture level
  // 3 from 34; the others must stay null.
  for (size_t offset : {18, 26, 30, 34, 38, 42, 46, 58, 74, 78, 102}) {
    const int32_t want = offset == 78 ? 128 : offset == 34 ? texStart : 0;
    EXPECT_EQ(Int32At(f, offset), want) << "pointer at " << offset;
  }
  // Everything else in the header is zero.
  for (size_t i = 0; i < 128; ++i)
    if (!((i >= 78 && i < 82) || (i >= 34 && i < 38))) {
      EXPECT_EQ(f[i], 0) << i;
    }
}

TEST(SceneryBuilderLayout, HeaderFieldsCanBeOverwritten) {
  SceneryBuilder b;
  b.AddNdb(PositionAt(1, 2));
  // Offset 78 would get the NDB section's pointer, 128. A field set by hand wins over the one
  // Build computes.
  b.SetHeaderField(78, -5);
  // 124 is the last offset where four bytes fit into the 128-byte header; 125 is refused below.
  b.SetHeaderField(124, 0x01020304);
  const Bytes f = b.Build();
  EXPECT_EQ(Int32At(f, 78), -5);
  EXPECT_EQ(Slice(f, 124, 4), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(f[128], 21);  // the section is still there
  EXPECT_THROW(b.SetHeaderField(125, 0), std::invalid_argument);
}

TEST(SceneryBuilderLayout, NavaidSectionsOpenWithBandRecordsAndEndWithTheirEndBytes) {
  // The sizes add up from 128: 15 bytes of band records, a VOR of 44, an ILS of 54 and one end
  // byte bring the NDB section to 242. Its 9-byte band, one record of 42 and two end bytes bring
  // the file to 295. The latitude band runs from 100 to 300 (0x012C): the ILS's second latitude,
  // -5, does not widen it.
  SceneryBuilder b;
  const auto vor = b.AddVor({100, -200});
  const auto ils = b.AddIls({300, 400}, {-5, -6});
  const auto ndb = b.AddNdb({0x123456, -2});
  const Bytes f = b.Build();

  ASSERT_EQ(Int32At(f, 18), 128);
  // Band set (kind 1, 5 bytes), a filler, the latitude band (kind 21) from
  // the lowest to the highest latitude value of the section.
  EXPECT_EQ(Slice(f, 128, 15),
            (Bytes{1, 1, 0, 6, 0, 0, 21, 100, 0, 0, 0, 0x2C, 1, 0, 0}));
  ASSERT_EQ(b.Offset(vor), 143u);
  EXPECT_EQ(f[143], 4);
  EXPECT_EQ(Int24At(f, 143 + 5), 100);
  EXPECT_EQ(Int24At(f, 143 + 8), -200);
  ASSERT_EQ(b.Offset(ils), 143u + 44);
  EXPECT_EQ(f[187], 5);
  EXPECT_EQ(Int24At(f, 187 + 5), 300);
  EXPECT_EQ(Int24At(f, 187 + 8), 400);
  EXPECT_EQ(Int24At(f, 187 + 44), -5);
  EXPECT_EQ(Int24At(f, 187 + 47), -6);
  EXPECT_EQ(f[187 + 54], 0xFF);  // a kind that ends the VOR/ILS walk

  ASSERT_EQ(Int32At(f, 78), 242);
  EXPECT_EQ(Slice(f, 242, 9),
            (Bytes{21, 0x56, 0x34, 0x12, 0, 0x56, 0x34, 0x12, 0}));
  ASSERT_EQ(b.Offset(ndb), 251u);
  EXPECT_EQ(f[251], 4);
  EXPECT_EQ(Int24At(f, 251 + 4), 0x123456);
  EXPECT_EQ(Int24At(f, 251 + 7), -2);
  EXPECT_EQ(Slice(f, 293, 2), (Bytes{0, 0}));
  EXPECT_EQ(f.size(), 295u);
  // The uninterpreted bytes are never zero, so a stray write shows.
  for (size_t i = 251 + 10; i < 293; ++i) EXPECT_NE(f[i], 0) << i;
}

TEST(SceneryBuilderLayout, MarkerComAndObjectRecords) {
  // Markers take 11 bytes each, which puts the inner one at 128 + 2 × 11 = 150. The COM record and
  // the object have the lengths passed to them, 12 and 15, stored as 16-bit values at offset 10. A
  // walk relies on these lengths to find the next record, so the records after them are checked at
  // 177 and 197.
  SceneryBuilder b;
  b.AddMarker(MarkerKind::kOuter, {1, 2});
  b.AddMarker(MarkerKind::kMiddle, {1, 2});
  const auto inner = b.AddMarker(MarkerKind::kInner, {-3, 4});
  b.AddLengthPrefixed(100, 2);
  const auto com = b.AddCom({7, 8}, 12);
  b.AddComBlock(4);
  const auto obj = b.AddObject(11, {-3, 5}, 15);
  b.AddKind37();
  const Bytes f = b.Build();

  ASSERT_EQ(Int32At(f, 102), 128);
  EXPECT_EQ(f[128], 4);
  EXPECT_EQ(f[139], 5);
  ASSERT_EQ(b.Offset(inner), 150u);
  EXPECT_EQ(f[150], 6);
  EXPECT_EQ(Int24At(f, 150 + 2), -3);
  EXPECT_EQ(Int24At(f, 150 + 5), 4);
  EXPECT_EQ(Slice(f, 161, 4), (Bytes{100, 2, 0, 0}));

  ASSERT_EQ(Int32At(f, 74), 165);
  ASSERT_EQ(b.Offset(com), 165u);
  EXPECT_EQ(f[165], 4);
  EXPECT_EQ(Int24At(f, 165 + 3), 7);
  EXPECT_EQ(Int24At(f, 165 + 6), 8);
  EXPECT_EQ(Slice(f, 165 + 10, 2), (Bytes{12, 0}));
  // Kind 1 with a 16-bit length that counts the whole record: 177 + 4 = 181, where the end byte
  // stands.
  EXPECT_EQ(Slice(f, 177, 3), (Bytes{1, 4, 0}));
  EXPECT_EQ(f[181], 0xFF);

  ASSERT_EQ(Int32At(f, 58), 182);
  ASSERT_EQ(b.Offset(obj), 182u);
  EXPECT_EQ(f[182], 11);
  EXPECT_EQ(Int32At(f, 183), -6);        // latitude value × 2
  EXPECT_EQ(Int32At(f, 187), 5 * 256);   // longitude value × 256
  EXPECT_EQ(Slice(f, 182 + 10, 2), (Bytes{15, 0}));
  EXPECT_EQ(f[197], 37);
  // The kind 37 record is 140 bytes long and carries no length that is checked here; the end byte
  // follows directly.
  EXPECT_EQ(f[197 + 140], 0xFF);
  EXPECT_EQ(f.size(), 197u + 141);
}

TEST(SceneryBuilderLayout, TextureDirectoryListsRowsAscendingAndTheRunsFollowIt) {
  // Rows are added as 5, -3, 5 but listed as -3, 5, while the two cells of row 5 keep their order
  // of adding.
  SceneryBuilder b;
  b.AddTexCell(2, 5, 7);
  const auto run = b.AddTexRun(2, -3, 10, 11);
  const auto cell = b.AddTexCell(2, 5, -1);
  const Bytes f = b.Build();

  ASSERT_EQ(Int32At(f, 30), 128);
  for (size_t offset : {26, 34, 38, 42, 46}) EXPECT_EQ(Int32At(f, offset), 0);
  // Each directory entry has 7 bytes: a flag that is 1 when another entry follows, the row in 16
  // bits, and the distance from the start of the directory in 32 bits. Row -3 is FD FF, and its
  // distance 14 leads to 128 + 14 = 142; row 5 is at 128 + 34 = 162.
  EXPECT_EQ(Slice(f, 128, 14), (Bytes{1, 0xFD, 0xFF, 14, 0, 0, 0,  //
                                      0, 5, 0, 34, 0, 0, 0}));
  ASSERT_EQ(b.Offset(run), 142u);
  // A run stores its first and last column after the kind; a single cell, kind 4, stores one
  // column. The run takes 19 bytes and a cell 10, and each row closes with a zero byte.
  EXPECT_EQ(Slice(f, 142, 5), (Bytes{5, 10, 0, 11, 0}));
  EXPECT_EQ(f[142 + 5 + 14], 0);  // the run's end op
  EXPECT_EQ(Slice(f, 162, 3), (Bytes{4, 7, 0}));
  ASSERT_EQ(b.Offset(cell), 172u);
  EXPECT_EQ(Slice(f, 172, 3), (Bytes{4, 0xFF, 0xFF}));
  EXPECT_EQ(f[182], 0);
  EXPECT_EQ(f.size(), 183u);
}

TEST(SceneryBuilderLayout, RecordsTheWalksCannotUseAreRefused) {
  // Several cases sit just past a limit: a COM or object record of 11 bytes would end inside its
  // own length field at offsets 10 and 11, and a COM block of 2 bytes is shorter than its kind and
  // 16-bit length. Texture levels run from 1 to 6, and a run may not end before it starts.
  SceneryBuilder b;
  const std::function<void()> bad[] = {
      [&] { b.AddMarker(static_cast<MarkerKind>(7), {0, 0}); },
      [&] { b.AddLengthPrefixed(8, 5); },
      [&] { b.AddLengthPrefixed(7, 1); },
      [&] { b.AddCom({0, 0}, 11); },
      [&] { b.AddComBlock(2); },
      [&] { b.AddObjectFields(6, 0, 0); },
      [&] { b.AddObjectFields(5, 0, 0, 11); },
      [&] { b.AddTexCell(0, 0, 0); },
      [&] { b.AddTexCell(7, 0, 0); },
      [&] { b.AddTexRun(1, 0, 5, 4); },
      [&] { b.AddTexRun(1, 0, 0, 4096); },
  };
  for (size_t i = 0; i < std::size(bad); ++i)
    EXPECT_THROW(bad[i](), std::invalid_argument) << "case " << i;
  // Offsets come into being in Build, so asking earlier is an error in the order of calls and
  // throws logic_error, unlike the bad arguments above.
  EXPECT_THROW(b.Offset(0), std::logic_error);  // nothing built yet
}

// ------------------------------------------------------- texture geometry

TEST(SceneryBuilderTexGrid, CellCentres) {
  // At level 1 a column is about 1.40616 degrees wide and there are 256 of them, so column 200
  // counts as 200 - 256 = -56 and its centre is -55.5 × 1.40616, about -78.04. Level 2 halves the
  // cells: row 3 has its centre at 3.5 × 0.70432 = 2.46512.
  const LatitudeBands bands = BuildLatitudeBandTable();
  struct Case {
    int level;
    int16_t row, column;
    double latitude, longitude;
  } cases[] = {
      {1, 0, 0, 0.70432, 0.70308},      {1, -1, -1, -0.70432, -0.70308},
      {2, 3, 5, 2.46512, 3.86693},      {2, -3, 0, -1.76080, 0.35154},
      {1, 0, 128, 0.70432, -179.28484}, {1, 0, 200, 0.70432, -78.04164},
  };
  for (const auto& c : cases) {
    // The column comes before the row here, the reverse of AddTexCell; both are integers, so a
    // swap would compile.
    const auto centre = TexCellCentreDegrees(bands, c.level, c.column, c.row);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->latitude, c.latitude, 5e-6) << c.level << " " << c.row;
    EXPECT_NEAR(centre->longitude, c.longitude, 5e-6) << c.level << " " << c.column;
  }
  // Row 300 lies far beyond the pole, and the result is empty instead of a position.
  EXPECT_FALSE(TexCellCentreDegrees(bands, 1, 0, 300));
}

TEST(SceneryBuilderTexGrid, NearestCellHoldsThePosition) {
  const LatitudeBands bands = BuildLatitudeBandTable();
  const struct {
    double lat, lon;
  } places[] = {{47.45, 8.56}, {-33.95, 151.18}, {40.64, -73.78}, {0.1, -0.1}};
  for (int level = 1; level <= 6; ++level) {
    // How many cells of this level fit along one side of a level 1 cell: 1 at level 1, 32 at level
    // 6. The tolerances below shrink with it.
    const int s = 1 << (level - 1);
    for (const auto& p : places) {
      const TexCellIndex cell = NearestTexCell(bands, level, p.lat, p.lon);
      const auto c = TexCellCentreDegrees(bands, level, cell.column, cell.row);
      ASSERT_TRUE(c);
      // Within half a column and half a band's row of the position.
      EXPECT_LE(std::fabs(c->longitude - p.lon), bands.texColumnWidth / s / 2 + 1e-9)
          << level << " " << p.lat << " " << p.lon;
      EXPECT_LE(std::fabs(c->latitude - p.lat), bands.table[1] / s / 2 + 1e-9)
          << level << " " << p.lat << " " << p.lon;
      // Western columns are numbered above 128 s, rows south of the equator
      // are negative.
      EXPECT_GE(cell.column, 0);
      EXPECT_EQ(cell.column > 128 * s, p.lon < 0);
      EXPECT_EQ(cell.row < 0, p.lat < 0);
    }
  }
  EXPECT_EQ(NearestTexCell(bands, 1, 0.7, 0.7).row, 0);
  EXPECT_EQ(NearestTexCell(bands, 1, -0.7, -0.7).row, -1);
  // The column just west of Greenwich. The cell centre table above reaches it as -1, but
  // NearestTexCell returns the wrapped number, 256 - 1.
  EXPECT_EQ(NearestTexCell(bands, 1, -0.7, -0.7).column, 255);
}

// ------------------------------------------- the editors on a built file

// The position fields a disable writes, as offsets from the record's start.
enum class What { kVor, kIls, kNdb, kMarker, kCom, kObject, kTex };

// Ties a record to the verdict expected of the editors. The id is kept instead of an offset,
// because records are still being added when this is filled.
struct Placed {
  SceneryBuilder::RecordId id;
  What what;
  int level;  // texture cells only
  bool inside;
};

// Zone of the editor tests: 47..48 N, 8..9.5 E.
constexpr float kSouth = 47, kNorth = 48, kWest = 8, kEast = 9.5;

// One record of every kind inside the zone and one outside, with every record
// the walks have to step over between them.
struct FullScenery {
  SceneryBuilder b;
  std::vector<Placed> placed;
  Bytes bytes;

  // The order of the calls is the order of the records in each section, so the fillers, skips and
  // foreign records must stay between the placed ones to make the walks step over them.
  FullScenery() {
    const LatitudeBands bands = BuildLatitudeBandTable();
    const RawPosition in = PositionAt(47.5, 8.5);
    const RawPosition in2 = PositionAt(kNorth, kEast);  // just inside the corner
    const RawPosition south = PositionAt(46.5, 8.5);
    const RawPosition east = PositionAt(47.5, 9.6);
    auto put = [&](SceneryBuilder::RecordId id, What w, bool inside, int level = 0) {
      placed.push_back({id, w, level, inside});
    };

    for (int i = 0; i < 3; ++i) b.AddFiller(Section::kVorIls);
    put(b.AddVor(in), What::kVor, true);
    b.AddSkip(Section::kVorIls);
    put(b.AddVor(south), What::kVor, false);
    // The second position lies outside and is zeroed all the same.
    put(b.AddIls(in2, east), What::kIls, true);
    // The counterpart of the record before: the first position is outside and the second inside,
    // and the record must be left alone. The first position decides.
    put(b.AddIls(east, in), What::kIls, false);

    put(b.AddNdb(in), What::kNdb, true);
    b.AddFiller(Section::kNdb);
    put(b.AddNdb(east), What::kNdb, false);
    b.AddSkip(Section::kNdb);
    put(b.AddNdb(in2), What::kNdb, true);

    put(b.AddMarker(MarkerKind::kOuter, in), What::kMarker, true);
    b.AddLengthPrefixed(7, 5);
    put(b.AddMarker(MarkerKind::kMiddle, in2), What::kMarker, true);
    b.AddSkip(Section::kMarker);
    for (uint8_t k : {60, 62, 100, 101}) b.AddLengthPrefixed(k, 3);
    put(b.AddMarker(MarkerKind::kInner, in), What::kMarker, true);
    b.AddFiller(Section::kMarker);
    put(b.AddMarker(MarkerKind::kInner, south), What::kMarker, false);

    b.AddFiller(Section::kCom);
    b.AddComBlock(5);
    put(b.AddCom(in), What::kCom, true);
    b.AddSkip(Section::kCom);
    // The shortest COM record, 12 bytes, is followed by one of 40, so a walk that assumed one
    // fixed size would lose its place.
    put(b.AddCom(south, 12), What::kCom, false);
    put(b.AddCom(in2, 40), What::kCom, true);

    put(b.AddObject(5, in), What::kObject, true);
    b.AddKind37();
    put(b.AddObject(8, south, 20), What::kObject, false);
    b.AddSkip(Section::kScene);
    put(b.AddObject(8, in2, 12), What::kObject, true);
    b.AddFiller(Section::kScene);
    put(b.AddObject(11, in), What::kObject, true);

    for (int level = 1; level <= 6; ++level) {
      // Large cells need the places chosen with care. At level 1, longitude 8.8 falls in column 6
      // with its centre near 9.14, inside the zone, and 11 falls in column 7 with its centre near
      // 10.55, outside it.
      const TexCellIndex cin = NearestTexCell(bands, level, 47.5, 8.8);
      const TexCellIndex ceast = NearestTexCell(bands, level, 47.5, 11);
      const TexCellIndex csouth = NearestTexCell(bands, level, 45.5, 8.8);
      put(b.AddTexCell(level, cin.row, cin.column), What::kTex, true, level);
      // A run over the inside cell's neighbours is never touched.
      b.AddTexRun(level, cin.row, cin.column - 1, cin.column + 1);
      // Shares the row of the inside cell, so the editor has to judge cell by cell and not by the
      // row alone.
      put(b.AddTexCell(level, cin.row, ceast.column), What::kTex, false, level);
      put(b.AddTexCell(level, csouth.row, csouth.column), What::kTex, false, level);
      // The cells chosen lie where the test needs them.
      const auto c = TexCellCentreDegrees(bands, level, cin.column, cin.row);
      EXPECT_TRUE(c->latitude >= kSouth && c->latitude <= kNorth &&
                  c->longitude >= kWest && c->longitude <= kEast)
          << level;
      EXPECT_GT(TexCellCentreDegrees(bands, level, ceast.column, cin.row)->longitude,
                kEast) << level;
      EXPECT_LT(TexCellCentreDegrees(bands, level, csouth.column, csouth.row)->latitude,
                kSouth) << level;
    }
    // Must come last: Expected asks for offsets, which exist only once the file is built.
    bytes = b.Build();
  }

  // The file as the editors should leave it when they disable the inside
  // records of the kinds in `kinds`.
  Bytes Expected(const std::set<What>& kinds) const {
    Bytes e = bytes;
    auto zero = [&](size_t at, size_t n) {
      for (size_t i = 0; i < n; ++i) e[at + i] = 0;
    };
    for (const auto& p : placed) {
      if (!p.inside || !kinds.count(p.what)) continue;
      const size_t o = b.Offset(p.id);
      // The lengths follow from the fields: two 24-bit values make 6 bytes, the object's two
      // 32-bit values 8. An ILS has a second position at 44, cleared together with the first.
      switch (p.what) {
        case What::kVor: zero(o + 5, 6); break;
        case What::kIls: zero(o + 5, 6); zero(o + 44, 6); break;
        case What::kNdb: zero(o + 4, 6); break;
        case What::kMarker: zero(o + 2, 6); break;
        case What::kCom: zero(o + 3, 6); break;
        case What::kObject: zero(o + 1, 8); break;
        case What::kTex: {
          // A cell's row stands in the directory and not in its record, so the cell is moved by
          // its column, to the one halfway round the globe. That is 128 at level 1 and 128 << 5 =
          // 4096 at level 6, stored low byte first as 00 10.
          const int column = 128 << (p.level - 1);
          e[o + 1] = static_cast<uint8_t>(column);
          e[o + 2] = static_cast<uint8_t>(column >> 8);
          break;
        }
      }
    }
    return e;
  }
  size_t InsideCount(const std::set<What>& kinds) const {
    size_t n = 0;
    for (const auto& p : placed) n += p.inside && kinds.count(p.what);
    return n;
  }
};

// Runs the real editors on `file` in the run loop's order for an entry
// naming `kinds` ("COM", "NDB" ...). Returns the number of objects disabled.
float RunEditors(Bytes& file, const std::set<std::string>& kinds) {
  // The editors work on the opener's copy of the file; the result is copied back into `file` at
  // the end, so the caller sees the edits in the vector it passed.
  MemorySceneryOpener opener;
  opener.files["TEST.BGL"] = file;
  const LatitudeBands bands = BuildLatitudeBandTable();
  ZoneEntry z;
  z.filePattern = "TEST";
  z.isRectangle = true;
  z.lat1 = kSouth;
  z.lon1 = kWest;
  z.lat2 = kNorth;
  z.lon2 = kEast;
  // A name that matches none of the seven kinds, such as "AIR", sets no flag; then no editor runs
  // and the count stays 0.
  auto flag = [&](const char* k) { return kinds.count(k) ? 1.0f : 0.0f; };
  z.com = flag("COM");
  z.ndb = flag("NDB");
  z.vor = flag("VOR");
  z.imo = flag("IMO");
  z.tex = flag("TEX");
  z.sce = flag("SCE");
  z.ils = flag("ILS");
  // Shared by all the editors through the context, so it adds up over the sections.
  float count = 0;
  EditorContext ctx{opener, z, bands, count};
  const std::string name = "TEST.BGL";
  if (z.com) EditComSection(ctx, name);
  if (z.sce) EditSceneSection(ctx, name);
  if (z.ndb) EditNdbSection(ctx, name);
  if (z.imo) EditMarkerSection(ctx, name);
  // VOR and ILS records share one section, so one call serves both. The entry's flags, not this
  // condition, decide which of the two kinds is disabled.
  if (z.vor || z.ils) EditVorIlsSection(ctx, name);
  if (z.tex)
    for (int level = 1; level <= 6; ++level) EditTexSection(ctx, name, level);
  file = opener.files["TEST.BGL"];
  return count;
}

TEST(SceneryBuilderWithEditors, ExactlyTheRecordsInsideTheZoneAreDisabled) {
  const FullScenery scenery;
  struct Case {
    std::set<std::string> entryKinds;
    std::set<What> disabled;
  } cases[] = {
      {{"COM", "NDB", "VOR", "IMO", "TEX", "SCE", "ILS"},
       {What::kVor, What::kIls, What::kNdb, What::kMarker, What::kCom,
        What::kObject, What::kTex}},
      {{"VOR"}, {What::kVor}},
      {{"ILS"}, {What::kIls}},
      {{"NDB", "IMO"}, {What::kNdb, What::kMarker}},
      {{"COM", "SCE", "TEX"}, {What::kCom, What::kObject, What::kTex}},
      {{"AIR"}, {}},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& k : c.entryKinds) name += k + " ";
    SCOPED_TRACE(name);
    // A fresh copy for each case; the scenery itself is const and serves them all.
    Bytes file = scenery.bytes;
    const float count = RunEditors(file, c.entryKinds);
    EXPECT_EQ(count, static_cast<float>(scenery.InsideCount(c.disabled)));
    // Stops here on a changed size, since the loop below indexes the expected bytes by the edited
    // file's length. Editing has to happen in place.
    ASSERT_EQ(file.size(), scenery.bytes.size());
    const Bytes want = scenery.Expected(c.disabled);
    for (size_t i = 0; i < file.size(); ++i)
      EXPECT_EQ(file[i], want[i]) << "byte " << i;

    // The disabled objects now lie outside the zone: a second run changes
    // nothing and counts nothing.
    const Bytes once = file;
    EXPECT_EQ(RunEditors(file, c.entryKinds), 0.0f);
    EXPECT_EQ(file, once);
  }
  // The full entry counts every kind: 2 VOR/ILS + 2 NDB + 3 markers + 2 COM +
  // 3 objects + 6 cells.
  EXPECT_EQ(scenery.InsideCount({What::kVor, What::kIls, What::kNdb,
                                 What::kMarker, What::kCom, What::kObject,
                                 What::kTex}),
            18u);
}

}  // namespace
}  // namespace zw
