// The kinds of object an entry can name, in one table: each kind's word in
// a zone list, its flag in the entry, its place in the entry's summary, the
// section whose editor disables it (and that section's place in the call
// order) and its name in reports.
#ifndef ZONEWIPE_ZONELIST_OBJECT_KINDS_H_
#define ZONEWIPE_ZONELIST_OBJECT_KINDS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zonelist/zone_entry.h"

namespace zw {

// The kinds of object the walks meet.
enum class ObjectKind : uint8_t { kVor, kIls, kNdb, kMarker, kCom, kScenery, kTexture };
inline constexpr int kObjectKinds = static_cast<int>(ObjectKind::kTexture) + 1;

// A set of object kinds, one bit each.
static_assert(kObjectKinds <= 8, "a set of kinds is a uint8_t");
inline constexpr uint8_t KindBit(ObjectKind kind) {
  return static_cast<uint8_t>(1u << static_cast<unsigned>(kind));
}

// The sections the editors walk, in the order they are called for a file.
enum class SectionKind : uint8_t { kCom, kScene, kNdb, kMarker, kVorIls, kTex };
inline constexpr int kSections = static_cast<int>(SectionKind::kTex) + 1;

// The texture grids have six levels of detail, 1 to kTexLevels; the editors
// walk the grids once per level.
inline constexpr int kTexLevels = 6;

struct KindWord {
  std::string_view word;           // in a zone list, and in the summary
  float ZoneEntry::*flag;
  int summaryPlace;                // 0 is shown first
  std::optional<ObjectKind> kind;  // none for a word that calls no editor
  SectionKind section;                 // the editor's, when there is a kind
  std::string_view reportName;     // the kind's name in reports
};

// Every word, the kinds in ObjectKind order, then AIR (shown, no editor).
std::span<const KindWord> KindWords();

// The word's row; null for a word that names no kind.
const KindWord* FindKindWord(std::string_view word);

// The row of an object kind.
const KindWord& KindWordOf(ObjectKind kind);

// The section's name: its word, "VOR/ILS" for the section of both.
std::string_view SectionName(SectionKind section);

// The kinds an editor call on `section` disables for the entry: of a
// section that holds one kind, that kind; of a section that holds several
// (VOR and ILS), those the entry names.
uint8_t WantedKinds(const ZoneEntry& zone, SectionKind section);

// Calls `call(section, level)` for every editor call the entry's flags ask
// for, in the call order: a section once when any of its kinds is named
// (level 0), the texture grids once per level, 1 to kTexLevels.
template <class Call>
void ForEachEditorCall(const ZoneEntry& zone, Call&& call) {
  bool wanted[kSections] = {};
  for (const KindWord& row : KindWords())
    if (row.kind && FlagSet(zone.*row.flag)) wanted[static_cast<int>(row.section)] = true;
  for (int i = 0; i < kSections; ++i) {
    if (!wanted[i]) continue;
    const SectionKind section = static_cast<SectionKind>(i);
    if (section == SectionKind::kTex) {
      for (int level = 1; level <= kTexLevels; ++level) call(section, level);
    } else {
      call(section, 0);
    }
  }
}

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_OBJECT_KINDS_H_
