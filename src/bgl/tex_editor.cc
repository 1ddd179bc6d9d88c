#include <memory>
#include <string>

#include "bgl/disable_visitor.h"
#include "bgl/editors.h"
#include "bgl/section_walks.h"
#include "platform/platform_error.h"

namespace zw {

void EditTexSection(EditorContext& ctx, const std::string& name, int level) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(ctx.opener, name);
  const bool ended = EditWith(ctx, *file, kAllKinds, level, [&](auto& visitor) {
    return WalkTexSection(*file, level, visitor);
  });
  if (!ended)
    throw PlatformError("cannot edit " + name + ": texture directory revisits one run too often");
}

}  // namespace zw
