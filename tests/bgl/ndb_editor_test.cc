/*
 * Tests EditNdbSection on in-memory files whose records are 42 bytes long with the position at
 * byte 4. The shared position-record cases come first, then files that check how the walk steps
 * over skip records and filler zeros and where it stops. Separate tests cover a failing write and
 * the bytes around the position.
 */
#include <vector>

#include <gtest/gtest.h>

#include "bgl/editors.h"
#include "bgl/nav_fixture.h"

namespace zw {
namespace {

using namespace navfx;

constexpr int64_t kPointer = 78;
constexpr int64_t k = kSectionStart;

Bytes Ndb(Position p) { return PositionRecord(4, 42, 4, p); }
Bytes Ndb() { return Ndb(At(15, 35)); }
const Bytes kSkip = Record(21, 9);
const Bytes kEnd = {0, 0};

Bytes File(std::initializer_list<Bytes> pieces) { return Scenery(kPointer, k, pieces); }

const ZoneEntry kZone = Rectangle(10, 30, 20, 40);

std::vector<EditCase> Cases() {
  std::vector<EditCase> cases = CommonCases({kPointer, 4, 42, 4, kEnd});
  auto add = [&](std::string name, Bytes before, Bytes after, int disabled) {
    cases.push_back({std::move(name), std::move(before), kZone, std::move(after), disabled});
  };
  {
    // 04 (41 bytes) 15 (8 bytes) 04 (41 bytes) 00 00 04 (41 bytes)
    Bytes f = File({Ndb(), kSkip, Ndb(), kEnd, Ndb()});
    add("SkipRecordThenTwoZerosEnd", f, Zeroed(f, {{k + 4, 6}, {k + 55, 6}}), 2);
  }
  {
    Bytes f = File({Ndb(), {0}, Ndb(), {0}, kSkip, Ndb(), kEnd});
    // Records start at k, k + 43 and k + 95 (86 plus the 9-byte skip record); adding 4 gives the
    // zeroed ranges.
    add("SingleZeroIsFiller", f,
        Zeroed(f, {{k + 4, 6}, {k + 47, 6}, {k + 99, 6}}), 3);
  }
  for (uint8_t kind : {1, 2, 3, 5, 6, 7, 20, 22, 0xFF}) {
    // The second record lies in the zone, so a walk that stepped over the kind byte would change
    // it and count 2.
    Bytes f = File({Ndb(), {kind}, Ndb(), kEnd});
    add("KindEnds" + std::to_string(kind), f, Zeroed(f, {{k + 4, 6}}), 1);
  }
  {
    // 00 15: the byte after a single zero is read as the next kind.
    Bytes f = File({{0}, kSkip, Ndb(), kEnd});
    add("ZeroThenSkipRecord", f, Zeroed(f, {{k + 14, 6}}), 1);
  }
  {
    // A skip record past the end of the file: its bytes read as zero.
    Bytes f = File({Ndb(), {21}});
    add("SkipRecordCutByEnd", f, Zeroed(f, {{k + 4, 6}}), 1);
  }
  return cases;
}

class NdbEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(NdbEditorTest, DisablesExactlyTheRecordsInside) {
  RunCase(EditNdbSection, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sections, NdbEditorTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param); });

TEST(NdbEditor, ClosesTheFileWhenAWriteFails) {
  // The record must be a hit, as the exception comes from the write that disables it.
  ExpectClosedOnFailure(EditNdbSection, File({Ndb(), kEnd}), kZone);
}

TEST(NdbEditor, DisablesOnlyThePositionFields) {
  Harness h;
  h.zone = kZone;
  // f refers to the bytes held by the opener, so it shows the edit once the call returns.
  Bytes& f = h.Load(File({Ndb()}));
  EditNdbSection(h.ctx, kFileName);
  const Bytes expected = [] {
    Bytes r = Record(4, 42);
    for (int i = 4; i < 10; ++i) r[i] = 0;
    return r;
  }();
  EXPECT_EQ(Bytes(f.begin() + k, f.end()), expected);
}

}  // namespace
}  // namespace zw
