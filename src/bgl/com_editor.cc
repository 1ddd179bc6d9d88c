/*
 * Disables the COM records of one scenery file that lie inside the zone, counting them in the
 * context.
 */
#include <memory>
#include <string>

#include "bgl/disable_visitor.h"
#include "bgl/editors.h"
#include "bgl/section_walks.h"

namespace zw {

void EditComSection(EditorContext& ctx, const std::string& name) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(ctx.opener, name);
  // The visitor holds `*file` by reference, so the file must outlive the walk and its flush.
  EditWith(ctx, *file, kAllKinds, 1, [&](auto& visitor) { WalkComSection(*file, visitor); });
}

}  // namespace zw
