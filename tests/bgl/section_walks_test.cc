// Every kind byte in every section with records told apart by their kind:
// the walk ends at it, meets it as an object record, or passes over it by
// the step its kind gives. The expected steps are the sections' tables,
// written out kind by kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bgl/bgl_header.h"
#include "bgl/section_walks.h"
#include "support/memory_scenery_file.h"

namespace zw {
namespace {

using Bytes = std::vector<uint8_t>;

// The offsets of the records a walk meets, in order.
struct OffsetRecorder {
  template <class L>
  void Met(int64_t offset, const uint8_t*) {
    met.push_back(offset);
  }
  template <class A, class B>
  void MetOneOf(int64_t offset, const uint8_t*, bool) {
    met.push_back(offset);
  }
  bool WalkRow(int16_t) { return true; }
  void Cell(int64_t, const uint8_t*, int16_t) {}
  std::vector<int64_t> met;
};

// What a walk does at a kind byte: end, meet an object record of `size`
// bytes, or pass over `size` bytes.
struct Expected {
  enum { kEnd, kObject, kPass } what = kEnd;
  int64_t size = 0;
};
Expected Object(int64_t size) { return {Expected::kObject, size}; }
Expected Pass(int64_t size) { return {Expected::kPass, size}; }

struct Section {
  std::string name;
  SectionKind kind;
  int64_t pointerOffset;
  // Fills the section after the probed kind byte: a kind of object record
  // there, so that wherever the walk lands next it meets a record. A
  // length byte or 16-bit length field read from the fill is fill or
  // fill * 257.
  uint8_t fill;
  std::function<Expected(uint8_t kind)> expected;
};

// The probed kind byte sits at kStart, the fill after it.
constexpr int64_t kStart = 200;
constexpr int64_t kFillBytes = 4000;

std::vector<Section> Sections() {
  return {
      {"Ndb", SectionKind::kNdb, BglHeader::kNdbSection, 4,
       [](uint8_t k) -> Expected {
         if (k == 4) return Object(42);
         if (k == 21) return Pass(9);
         if (k == 0) return Pass(1);  // filler, as the next byte is not 0
         return {};
       }},
      {"VorIls", SectionKind::kVorIls, BglHeader::kVorIlsSection, 4,
       [](uint8_t k) -> Expected {
         if (k == 4) return Object(44);
         if (k == 5) return Object(54);
         if (k == 0) return Pass(1);
         if (k == 1) return Pass(5);
         if (k == 21) return Pass(9);
         return {};
       }},
      {"Marker", SectionKind::kMarker, BglHeader::kMarkerSection, 4,
       [](uint8_t k) -> Expected {
         if (k >= 4 && k <= 6) return Object(11);
         if (k == 0) return Pass(1);
         if (k == 21) return Pass(9);
         if (k == 7 || k == 60 || k == 62 || k == 100 || k == 101) return Pass(4);
         return {};
       }},
      {"Com", SectionKind::kCom, BglHeader::kComSection, 4,
       [](uint8_t k) -> Expected {
         if (k == 4) return Object(4 * 257);
         if (k == 0) return Pass(1);
         if (k == 1) return Pass(4 * 257);
         if (k == 21) return Pass(9);
         return {};
       }},
      {"Scene", SectionKind::kScene, BglHeader::kSceneSection, 5,
       [](uint8_t k) -> Expected {
         if (k == 5 || k == 8 || k == 11) return Object(5 * 257);
         if (k == 0) return Pass(1);
         if (k == 21) return Pass(9);
         if (k == 37) return Pass(140);
         return {};
       }},
  };
}

Bytes Probe(const Section& s, uint8_t kind) {
  Bytes f(static_cast<size_t>(kStart), 0);
  for (int i = 0; i < 4; ++i)
    f[static_cast<size_t>(s.pointerOffset + i)] = static_cast<uint8_t>(kStart >> (8 * i));
  f.push_back(kind);
  f.insert(f.end(), kFillBytes, s.fill);
  return f;
}

TEST(SectionWalksTest, EveryKindByteEndsMeetsOrPassesAsItsSectionSays) {
  for (const Section& s : Sections()) {
    for (int k = 0; k < 256; ++k) {
      const uint8_t kind = static_cast<uint8_t>(k);
      Bytes bytes = Probe(s, kind);
      MemorySceneryFile file(bytes);
      OffsetRecorder recorder;
      WalkSectionWith(file, s.kind, 1, recorder);
      const Expected e = s.expected(kind);
      const std::vector<int64_t>& met = recorder.met;
      SCOPED_TRACE(s.name + " kind " + std::to_string(k));
      switch (e.what) {
        case Expected::kEnd:
          EXPECT_TRUE(met.empty());
          break;
        case Expected::kObject:
          ASSERT_GE(met.size(), 2u);
          EXPECT_EQ(met[0], kStart);
          EXPECT_EQ(met[1], kStart + e.size);
          break;
        case Expected::kPass:
          ASSERT_GE(met.size(), 1u);
          EXPECT_EQ(met[0], kStart + e.size);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace zw
