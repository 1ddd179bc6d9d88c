// A section visitor with every call but the one named by -DLACKS_<call>:
// the walks must refuse it at compile time, naming that call. With no
// LACKS_ macro it is whole and compiles.
#include "bgl/section_walks.h"

namespace zw {

struct Visitor {
#ifndef LACKS_Met
  template <class L>
  void Met(int64_t, const uint8_t*) {}
#endif
#ifndef LACKS_MetOneOf
  template <class A, class B>
  void MetOneOf(int64_t, const uint8_t*, bool) {}
#endif
#ifndef LACKS_WalkRow
  bool WalkRow(int16_t) { return true; }
#endif
#ifndef LACKS_Cell
  void Cell(int64_t, const uint8_t*, int16_t) {}
#endif
};

bool Walk(SceneryFile& file) {
  Visitor visitor;
  return WalkSectionWith(file, SectionKind::kTex, 1, visitor);
}

}  // namespace zw
