#include "driver/section_editors.h"

#include "bgl/editors.h"

namespace zw {

void BglSectionEditors::BeginEntry(const ZoneEntry& zone) { thresholds_.emplace(zone); }

EditorContext BglSectionEditors::Context() {
  return EditorContext{opener_, state_.zoneEntry, state_.bands, state_.fileDeletedCount,
                       thresholds_ ? &*thresholds_ : nullptr, observer_};
}

void BglSectionEditors::Com(const std::string& name) {
  EditorContext ctx = Context();
  EditComSection(ctx, name);
}
void BglSectionEditors::Scene(const std::string& name) {
  EditorContext ctx = Context();
  EditSceneSection(ctx, name);
}
void BglSectionEditors::Ndb(const std::string& name) {
  EditorContext ctx = Context();
  EditNdbSection(ctx, name);
}
void BglSectionEditors::Marker(const std::string& name) {
  EditorContext ctx = Context();
  EditMarkerSection(ctx, name);
}
void BglSectionEditors::VorIls(const std::string& name) {
  EditorContext ctx = Context();
  EditVorIlsSection(ctx, name);
}
void BglSectionEditors::Tex(const std::string& name, int level) {
  EditorContext ctx = Context();
  EditTexSection(ctx, name, level);
}

void CallEditors(const ZoneEntry& zone, SectionEditors& editors, const std::string& name) {
  if (FlagSet(zone.com)) editors.Com(name);
  if (FlagSet(zone.sce)) editors.Scene(name);
  if (FlagSet(zone.ndb)) editors.Ndb(name);
  if (FlagSet(zone.imo)) editors.Marker(name);
  if (FlagSet(zone.vor) || FlagSet(zone.ils)) editors.VorIls(name);
  if (FlagSet(zone.tex))
    for (int level = 1; level <= 6; ++level) editors.Tex(name, level);
}

}  // namespace zw
