// What the section walks call on their visitor, as a concept: a visitor
// that lacks a call, or takes other arguments, fails to compile at the walk
// with the call named.
#ifndef ZONEWIPE_BGL_SECTION_VISITOR_H_
#define ZONEWIPE_BGL_SECTION_VISITOR_H_

#include <concepts>
#include <cstdint>

#include "bgl/record_layouts.h"

namespace zw {

template <class V>
concept SectionVisitor = requires(V& visitor, int64_t offset, const uint8_t* record, bool b,
                                  int16_t row) {
  // A record of that layout at `offset`; `record` holds at least
  // Layout::kReadable bytes from its kind byte (zero past the end). One
  // for each layout the walks tell apart.
  visitor.template Met<NdbRecord>(offset, record);
  visitor.template Met<MarkerRecord>(offset, record);
  visitor.template Met<ComFrequencyRecord>(offset, record);
  visitor.template Met<SceneryObjectRecord>(offset, record);
  // Met<B> when b, else Met<A>: two layouts that share their position
  // fields, told apart without a branch where that pays.
  visitor.template MetOneOf<VorRecord, IlsRecord>(offset, record, b);
  // Texture grids: whether the run of that row is walked.
  { visitor.WalkRow(row) } -> std::convertible_to<bool>;
  // A TexCellRecord of a walked row; `record` holds its first 5 bytes.
  visitor.Cell(offset, record, row);
};

}  // namespace zw

#endif  // ZONEWIPE_BGL_SECTION_VISITOR_H_
