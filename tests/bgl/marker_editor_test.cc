/*
 * Runs EditMarkerSection on small in-memory files and compares the whole file with the bytes
 * expected afterwards. Cases() takes the shared position-record cases and adds files that test how
 * the walk finds the next record: by fixed size, by a length byte, over filler zeros, or not at
 * all. Each case becomes one parameterized test run by RunCase; a separate test covers a write
 * that throws.
 */
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/nav_fixture.h"

namespace zw {
namespace {

using namespace navfx;

constexpr int64_t kPointer = 102;
constexpr int64_t k = kSectionStart;

Bytes Marker(uint8_t kind, Position p) { return PositionRecord(kind, 11, 2, p); }
Bytes Marker(uint8_t kind = 4) { return Marker(kind, At(15, 35)); }
// A record whose second byte is its length in bytes.
Bytes Prefixed(uint8_t kind, uint8_t length) {
  // `length` must be at least 2, because r[1] is written below.
  Bytes r = Record(kind, length);
  r[1] = length;
  return r;
}
const Bytes kSkip = Record(21, 9);
const Bytes kEnd = {1};

Bytes File(std::initializer_list<Bytes> pieces) { return Scenery(kPointer, k, pieces); }

const ZoneEntry kZone = Rectangle(10, 30, 20, 40);

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases = CommonCases({kPointer, 4, 11, 2, kEnd});
  auto add = [&](std::string name, Bytes before, Bytes after, int disabled) {
    // recount keeps its default 0: a disabled record lies at 0/0, outside kZone, so the second run
    // must count nothing.
    cases.push_back({std::move(name), std::move(before), kZone, std::move(after), disabled});
  };
  {
    Bytes f = File({Marker(4), Marker(5), Marker(6), {0, 0}, Marker(4)});
    add("InnerMiddleOuterThenTwoZeros", f,
        Zeroed(f, {{k + 2, 6}, {k + 13, 6}, {k + 24, 6}}), 3);
  }
  {
    // 07 05 (3 bytes) 04 (10 bytes) 00 00
    Bytes f = File({Prefixed(7, 5), Marker(4), {0, 0}, Marker(4)});
    add("PrefixedKind7", f, Zeroed(f, {{k + 7, 6}}), 1);
    // 64 02 05 (10 bytes)
    Bytes g = File({Prefixed(100, 2), Marker(5), kEnd, Marker(5)});
    // Length 2 covers just the kind and length bytes, so the marker starts at k + 2 and its
    // position at k + 4.
    add("PrefixedKind100", g, Zeroed(g, {{k + 4, 6}}), 1);
  }
  for (uint8_t kind : {7, 60, 62, 100, 101}) {
    Bytes f = File({Prefixed(kind, 7), Marker(6), kEnd});
    add("PrefixedKind" + std::to_string(kind) + "Length7", f,
        Zeroed(f, {{k + 9, 6}}), 1);
  }
  {
    // The length byte is unsigned.
    Bytes f = File({Prefixed(60, 255), Marker(4), kEnd});
    // 255 + 2 = 257; taken as signed, the byte would be -1 and the step would go backwards.
    add("PrefixedLength255", f, Zeroed(f, {{k + 257, 6}}), 1);
  }
  {
    Bytes f = File({kSkip, Marker(6), kEnd});
    add("SkipRecord", f, Zeroed(f, {{k + 11, 6}}), 1);
    Bytes g = File({Marker(4), {0}, Marker(5), {0}, kSkip, Marker(6), {0, 0}, Marker(4)});
    // The second marker starts at 11 + 1 = 12, the third at 23 + 1 + 9 = 33; each position is 2
    // further.
    add("SingleZeroIsFiller", g,
        Zeroed(g, {{k + 2, 6}, {k + 14, 6}, {k + 35, 6}}), 3);
  }
  for (uint8_t kind : {1, 2, 3, 8, 20, 22, 59, 61, 63, 99, 102, 0xFF}) {
    Bytes f = File({Marker(4), {kind}, Marker(4), {0, 0}});
    add("KindEnds" + std::to_string(kind), f, Zeroed(f, {{k + 2, 6}}), 1);
  }
  {
    // A length of 0 would leave the walk where it is: it ends the walk,
    // also when the length byte lies past the end of the file.
    Bytes f = File({Marker(4), {7, 0}, Marker(4), {0, 0}});
    add("PrefixedLengthZeroEnds", f, Zeroed(f, {{k + 2, 6}}), 1);
    Bytes g = File({Marker(4), {101}});
    add("PrefixedLengthPastEndEnds", g, Zeroed(g, {{k + 2, 6}}), 1);
    // The step of 200 leaves the file, so the marker right after the length byte stays untouched
    // although it is in the zone.
    Bytes h = File({Marker(4), {62, 200}, Marker(4)});
    add("PrefixedLengthBeyondEndEnds", h, Zeroed(h, {{k + 2, 6}}), 1);
  }
  return cases;
}

class MarkerEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(MarkerEditorTest, DisablesExactlyTheRecordsInside) {
  RunCase(EditMarkerSection, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sections, MarkerEditorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

TEST(MarkerEditor, ClosesTheFileWhenAWriteFails) {
  ExpectClosedOnFailure(EditMarkerSection, File({Marker(5), kEnd}), kZone);
}

}  // namespace
}  // namespace zw
