#include "bgl/editors.h"

#include <memory>

#include "bgl/disable_visitor.h"
#include "bgl/section_walks.h"

namespace zw {

void EditSection(EditorContext& ctx, SectionKind section, const std::string& name, int level) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(ctx.opener, name);
  // VOR and ILS records share a section; each kind is disabled only when the
  // entry names it. The other editors are called only for their own kind.
  const uint8_t wanted = WantedKinds(ctx.zone, section);
  const bool ended = EditWith(ctx, *file, wanted, level, [&](auto& visitor) {
    return WalkSectionWith(*file, section, level, visitor);
  });
  if (!ended) throw TexWorkBoundError(name);
}

void EditComSection(EditorContext& ctx, const std::string& name) {
  EditSection(ctx, SectionKind::kCom, name, 0);
}
void EditSceneSection(EditorContext& ctx, const std::string& name) {
  EditSection(ctx, SectionKind::kScene, name, 0);
}
void EditNdbSection(EditorContext& ctx, const std::string& name) {
  EditSection(ctx, SectionKind::kNdb, name, 0);
}
void EditMarkerSection(EditorContext& ctx, const std::string& name) {
  EditSection(ctx, SectionKind::kMarker, name, 0);
}
void EditVorIlsSection(EditorContext& ctx, const std::string& name) {
  EditSection(ctx, SectionKind::kVorIls, name, 0);
}
void EditTexSection(EditorContext& ctx, const std::string& name, int level) {
  EditSection(ctx, SectionKind::kTex, name, level);
}

}  // namespace zw
