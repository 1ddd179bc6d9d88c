/*
 * Keeps one constant table with a row per zone-list word and answers lookups on it by word, by
 * kind and by section. Lookup by kind is plain indexing, so row order matters and is checked at
 * compile time; the others scan. Returned pointers, references and spans point into the static
 * table and stay valid for the whole run.
 */
#include "zonelist/object_kinds.h"

#include <array>

namespace zw {

namespace {

constexpr std::array<KindWord, kObjectKinds + 1> kWords = {{
    {"VOR", &ZoneEntry::vor, 2, ObjectKind::kVor, SectionKind::kVorIls, "VOR"},
    {"ILS", &ZoneEntry::ils, 5, ObjectKind::kIls, SectionKind::kVorIls, "ILS"},
    {"NDB", &ZoneEntry::ndb, 1, ObjectKind::kNdb, SectionKind::kNdb, "NDB"},
    {"IMO", &ZoneEntry::imo, 0, ObjectKind::kMarker, SectionKind::kMarker, "marker"},
    {"COM", &ZoneEntry::com, 7, ObjectKind::kCom, SectionKind::kCom, "COM"},
    {"SCE", &ZoneEntry::sce, 4, ObjectKind::kScenery, SectionKind::kScene, "scenery"},
    {"TEX", &ZoneEntry::tex, 3, ObjectKind::kTexture, SectionKind::kTex, "texture"},
    {"AIR", &ZoneEntry::air, 6, std::nullopt, SectionKind::kCom, ""},
}};

constexpr bool RowsInKindOrder() {
  for (int i = 0; i < kObjectKinds; ++i)
    if (!kWords[i].kind || *kWords[i].kind != static_cast<ObjectKind>(i)) return false;
  return !kWords[kObjectKinds].kind;
}
static_assert(RowsInKindOrder(), "KindWordOf indexes the rows by ObjectKind");

}  // namespace

std::span<const KindWord> KindWords() { return kWords; }

const KindWord* FindKindWord(std::string_view word) {
  for (const KindWord& row : kWords)
    if (row.word == word) return &row;
  return nullptr;
}

const KindWord& KindWordOf(ObjectKind kind) { return kWords[static_cast<size_t>(kind)]; }

uint8_t WantedKinds(const ZoneEntry& zone, SectionKind section) {
  uint8_t all = 0;
  uint8_t named = 0;
  int kinds = 0;
  for (const KindWord& row : kWords) {
    // AIR's row also says kCom; counting it would give COM two kinds, and an entry without com
    // would then get 0 instead of COM's bit.
    if (!row.kind || row.section != section) continue;
    ++kinds;
    all |= KindBit(*row.kind);
    if (FlagSet(zone.*row.flag)) named |= KindBit(*row.kind);
  }
  // With only vor set, kVorIls has two kinds and gives 1, VOR's bit; kNdb has one and gives 4 even
  // when ndb is 0.
  return kinds > 1 ? named : all;
}

std::string_view SectionName(SectionKind section) {
  if (section == SectionKind::kVorIls) return "VOR/ILS";
  for (const KindWord& row : kWords)
    if (row.kind && row.section == section) return row.word;
  return "";
}

}  // namespace zw
