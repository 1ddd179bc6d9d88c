/*
 * Binds each entry's zone to the real editors and drives any SectionEditors through one file, in
 * ForEachEditorCall's order.
 */
#include "driver/section_editors.h"

#include <stdexcept>

#include "bgl/editors.h"

namespace zw {

void BglSectionEditors::BeginEntry(const ZoneEntry& zone) {
  // Builds the thresholds from the stored copy, so the caller's entry need not outlive this call.
  thresholds_.emplace(zone_.emplace(zone));
}

void BglSectionEditors::Edit(SectionKind section, const std::string& name, int level) {
  if (!zone_) throw std::logic_error("BglSectionEditors::Edit before BeginEntry");
  EditorContext ctx{opener_, *zone_, bands_, count_, &*thresholds_, observer_, area_,
                    heardRows_};
  EditSection(ctx, section, name, level);
}

void CallEditors(const ZoneEntry& zone, SectionEditors& editors, const std::string& name) {
  ForEachEditorCall(zone, [&](SectionKind section, int level) { editors.Edit(section, name, level); });
  editors.EndFile();
}

}  // namespace zw
