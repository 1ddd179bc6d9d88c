/*
 * Turns a section walk into observer calls: the walk hands each record's bytes to a visitor, which
 * builds a RecordMet from them and passes it on at once, before the walk steps further.
 */
#include "bgl/section_inventory.h"

#include <memory>

#include "bgl/record_report.h"
#include "bgl/section_walks.h"

namespace zw {

namespace {

class InventoryVisitor {
 public:
  InventoryVisitor(RecordObserver& observer, const LatitudeBands& bands, int level)
      : observer_(observer), bands_(bands), level_(level) {}

  template <class L>
  void Met(int64_t offset, const uint8_t* r) {
    observer_.Met(DescribeRecord<L>(offset, r));
  }
  template <class A, class B>
  void MetOneOf(int64_t offset, const uint8_t* r, bool b) {
    b ? Met<B>(offset, r) : Met<A>(offset, r);
  }
  // Declines no row, so each run the directory names is stepped through and counts towards the
  // work bound.
  bool WalkRow(int16_t) { return true; }
  void Cell(int64_t offset, const uint8_t* r, int16_t row) {
    observer_.Met(DescribeCell(bands_, level_, offset, r, row));
  }

 private:
  RecordObserver& observer_;
  const LatitudeBands& bands_;
  int level_;
};

static_assert(SectionVisitor<InventoryVisitor>);

}  // namespace

void WalkSection(SceneryOpener& opener, const std::string& name, ObjectKind kind, int level,
                 const LatitudeBands& bands, RecordObserver& observer) {
  const std::unique_ptr<SceneryFile> file = OpenSceneryFile(opener, name);
  SceneryFile& f = *file;
  InventoryVisitor visitor(observer, bands, level);
  // False comes only from a texture walk that used up its steps; the observer has by then heard of
  // the cells met before.
  if (!WalkSectionWith(f, KindWordOf(kind).section, level, visitor)) throw TexWorkBoundError(name);
}

}  // namespace zw
