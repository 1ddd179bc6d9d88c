#include "zonelist/object_kinds.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

// A section of one kind disables it whatever the entry names (the run calls
// it only when the entry names it); the VOR/ILS section only the kinds named.
TEST(WantedKindsTest, ASharedSectionDisablesOnlyTheKindsNamed) {
  const uint8_t vor = KindBit(ObjectKind::kVor), ils = KindBit(ObjectKind::kIls);
  const struct {
    float vor, ils;
    SectionKind section;
    uint8_t wanted;
  } cases[] = {
      {1, 0, SectionKind::kVorIls, vor},
      {0, 1, SectionKind::kVorIls, ils},
      {1, 1, SectionKind::kVorIls, static_cast<uint8_t>(vor | ils)},
      {0, 0, SectionKind::kVorIls, 0},
      {0, 0, SectionKind::kCom, KindBit(ObjectKind::kCom)},
      {0, 0, SectionKind::kScene, KindBit(ObjectKind::kScenery)},
      {0, 0, SectionKind::kNdb, KindBit(ObjectKind::kNdb)},
      {0, 0, SectionKind::kMarker, KindBit(ObjectKind::kMarker)},
      {0, 0, SectionKind::kTex, KindBit(ObjectKind::kTexture)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SectionName(c.section));
    ZoneEntry zone;
    zone.vor = c.vor;
    zone.ils = c.ils;
    EXPECT_EQ(WantedKinds(zone, c.section), c.wanted);
  }
}

}  // namespace
}  // namespace zw
