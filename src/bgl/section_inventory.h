// A read-only walk that tells an observer of every record of one section.
#ifndef ZONEWIPE_BGL_SECTION_INVENTORY_H_
#define ZONEWIPE_BGL_SECTION_INVENTORY_H_

#include <string>

#include "bgl/record_observer.h"
#include "bgl/scenery_file.h"
#include "geo/coordinates.h"

namespace zw {

// Opens `name` and walks the section that holds `kind` (the VOR/ILS section
// for either of its kinds; the texture grid of `level`, 1 to kTexLevels, 0
// for the other sections), reporting every record the walk meets, of every
// kind it distinguishes, with `disabled` false. Nothing is written; every texture row is walked. Fails
// as the editor's walk does: a read before the start of the file, and a
// texture walk past its work bound (PlatformError naming the file).
void WalkSection(SceneryOpener& opener, const std::string& name, ObjectKind kind, int level,
                 const LatitudeBands& bands, RecordObserver& observer);

}  // namespace zw

#endif  // ZONEWIPE_BGL_SECTION_INVENTORY_H_
