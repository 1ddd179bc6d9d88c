/*
 * Walks the texture section of one level with a visitor that edits the file, and throws when the
 * walk reports that it did not end.
 */
#include <memory>
#include <string>

#include "bgl/disable_visitor.h"
#include "bgl/editors.h"
#include "bgl/section_walks.h"

namespace zw {

void EditTexSection(EditorContext& ctx, const std::string& name, int level) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(ctx.opener, name);
  const bool ended = EditWith(ctx, *file, kAllKinds, level, [&](auto& visitor) {
    return WalkTexSection(*file, level, visitor);
  });
  if (!ended) throw TexWorkBoundError(name);
}

}  // namespace zw
