#include <memory>
#include <string>

#include "bgl/disable_visitor.h"
#include "bgl/editors.h"
#include "bgl/section_walks.h"
#include "zonelist/zone_entry.h"

namespace zw {

void EditVorIlsSection(EditorContext& ctx, const std::string& name) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(ctx.opener, name);
  // Both kinds live in one section; each is disabled only when the entry
  // names it.
  const uint8_t wanted = (FlagSet(ctx.zone.vor) ? KindBit(ObjectKind::kVor) : 0) |
                         (FlagSet(ctx.zone.ils) ? KindBit(ObjectKind::kIls) : 0);
  EditWith(ctx, *file, wanted, 1, [&](auto& visitor) { WalkVorIlsSection(*file, visitor); });
}

}  // namespace zw
