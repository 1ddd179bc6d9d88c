#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/nav_fixture.h"

namespace zw {
namespace {

using namespace navfx;

constexpr int64_t kPointer = 18;
constexpr int64_t k = kSectionStart;

Bytes Vor(Position p) { return PositionRecord(4, 44, 5, p); }
Bytes Vor() { return Vor(At(15, 35)); }
Bytes Ils(Position p, Position second) {
  Bytes r = PositionRecord(5, 54, 5, p);
  Put24(r, 44, second.lat);
  Put24(r, 47, second.lon);
  return r;
}
Bytes Ils() { return Ils(At(15, 35), At(60, 60)); }
const Bytes kSkip = Record(21, 9);
const Bytes kEnd = {2};

Bytes File(std::initializer_list<Bytes> pieces) { return Scenery(kPointer, k, pieces); }

ZoneEntry Named(ZoneEntry zone, float vor, float ils) {
  zone.vor = vor;
  zone.ils = ils;
  return zone;
}

const ZoneEntry kZone = Rectangle(10, 30, 20, 40);

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases = CommonCases({kPointer, 4, 44, 5, kEnd});
  auto add = [&](std::string name, Bytes before, ZoneEntry zone, Bytes after,
                 int disabled, int recount = 0) {
    cases.push_back({std::move(name), std::move(before), zone, std::move(after),
                     disabled, recount});
  };
  {
    // VOR at k, ILS 44 bytes on, VOR 54 bytes after the ILS, then the end.
    Bytes f = File({Vor(), Ils(), Vor(), kEnd, Vor()});
    const Bytes vor = Zeroed(f, {{k + 5, 6}, {k + 103, 6}});
    const Bytes ils = Zeroed(f, {{k + 49, 6}, {k + 88, 6}});
    const Bytes both = Zeroed(vor, {{k + 49, 6}, {k + 88, 6}});
    add("VorOnly", f, Named(kZone, 1, 0), vor, 2);
    add("IlsOnly", f, Named(kZone, 0, 1), ils, 1);
    add("VorAndIls", f, Named(kZone, 1, 1), both, 3);
    add("NeitherNamed", f, Named(kZone, 0, 0), f, 0);
  }
  {
    // Only the first position of an ILS record is tested.
    Bytes f = File({Ils(At(25, 35), At(15, 35)), kEnd});
    add("IlsTestedByFirstPosition", f, kZone, f, 0);
  }
  {
    // 00 00 00 01 (4 bytes) 15 (8 bytes) 04 (43 bytes): zeros do not end
    // this section.
    Bytes f = File({{0, 0, 0}, Record(1, 5), kSkip, Vor(), {3}, Vor()});
    add("ZerosAndSkipRecords", f, kZone, Zeroed(f, {{k + 22, 6}}), 1);
  }
  for (uint8_t kind : {2, 3, 6, 7, 20, 22, 0xFF}) {
    Bytes f = File({Vor(), {kind}, Vor(), kEnd});
    add("KindEnds" + std::to_string(kind), f, kZone, Zeroed(f, {{k + 5, 6}}), 1);
  }
  {
    // Zero filler up to the end of the file: the walk ends once past it.
    Bytes f = File({Vor(), Bytes(20, 0)});
    add("ZerosRunToEndOfFile", f, kZone, Zeroed(f, {{k + 5, 6}}), 1);
    Bytes g = File({Ils(), {1, 0xA1}});
    add("SkipRecordPastEnd", g, kZone, Zeroed(g, {{k + 5, 6}, {k + 44, 6}}), 1);
  }
  {
    // The file ends inside the second latitude: its two bytes inside are
    // zeroed with the first position.
    Bytes f = Cut(File({Ils(At(15, 35), At(15, 35))}), k + 46);
    add("IlsCutInsideSecondPosition", f, kZone,
        Zeroed(f, {{k + 5, 6}, {k + 44, 2}}), 1);
  }
  {
    Bytes f = File({Ils({0, 0}, {0, 0}), kEnd});
    add("DisabledIlsRecounted", f, Rectangle(-1, -1, 1, 1), f, 1, 1);
    add("DisabledIlsNotCountedForVor", f, Named(Rectangle(-1, -1, 1, 1), 1, 0), f, 0);
  }
  return cases;
}

class VorIlsEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(VorIlsEditorTest, DisablesExactlyTheRecordsInside) {
  RunCase(EditVorIlsSection, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sections, VorIlsEditorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

TEST(VorIlsEditor, ClosesTheFileWhenAWriteFails) {
  ExpectClosedOnFailure(EditVorIlsSection, File({Ils(), kEnd}), kZone);
}

}  // namespace
}  // namespace zw
