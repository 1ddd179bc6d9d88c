#include "driver/section_editors.h"

#include "bgl/editors.h"

namespace zw {

void BglSectionEditors::BeginEntry(const ZoneEntry& zone) { thresholds_.emplace(zone); }

void BglSectionEditors::Edit(SectionKind section, const std::string& name, int level) {
  EditorContext ctx{opener_, state_.zoneEntry, state_.bands, state_.fileDeletedCount,
                    thresholds_ ? &*thresholds_ : nullptr, observer_, area_};
  EditSection(ctx, section, name, level);
}

void CallEditors(const ZoneEntry& zone, SectionEditors& editors, const std::string& name) {
  ForEachEditorCall(zone, [&](SectionKind section, int level) { editors.Edit(section, name, level); });
  editors.EndFile();
}

}  // namespace zw
