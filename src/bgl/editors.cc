#include "bgl/editors.h"

namespace zw {

void EditSection(EditorContext& ctx, SectionKind section, const std::string& name, int level) {
  switch (section) {
    case SectionKind::kCom: return EditComSection(ctx, name);
    case SectionKind::kScene: return EditSceneSection(ctx, name);
    case SectionKind::kNdb: return EditNdbSection(ctx, name);
    case SectionKind::kMarker: return EditMarkerSection(ctx, name);
    case SectionKind::kVorIls: return EditVorIlsSection(ctx, name);
    case SectionKind::kTex: return EditTexSection(ctx, name, level);
  }
}

}  // namespace zw
