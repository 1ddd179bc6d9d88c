#include "driver/section_editors.h"

#include "bgl/editors.h"

namespace zw {

#define ZW_EDITOR_CONTEXT \
  EditorContext ctx{opener_, state_.zoneEntry, state_.bands, state_.fileDeletedCount}

void BglSectionEditors::Com(const std::string& name) { ZW_EDITOR_CONTEXT; EditComSection(ctx, name); }
void BglSectionEditors::Scene(const std::string& name) { ZW_EDITOR_CONTEXT; EditSceneSection(ctx, name); }
void BglSectionEditors::Ndb(const std::string& name) { ZW_EDITOR_CONTEXT; EditNdbSection(ctx, name); }
void BglSectionEditors::Marker(const std::string& name) { ZW_EDITOR_CONTEXT; EditMarkerSection(ctx, name); }
void BglSectionEditors::VorIls(const std::string& name) { ZW_EDITOR_CONTEXT; EditVorIlsSection(ctx, name); }
void BglSectionEditors::Tex(const std::string& name, int level) {
  ZW_EDITOR_CONTEXT;
  EditTexSection(ctx, name, level);
}

#undef ZW_EDITOR_CONTEXT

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
