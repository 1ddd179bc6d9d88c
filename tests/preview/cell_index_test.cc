#include "preview/cell_index.h"

#include <gtest/gtest.h>

#include "bgl/tex_cell.h"

namespace zw::preview {
namespace {

// Every cell found back from its centre has that centre, at every level, on
// both sides of the equator and of the prime meridian; the canonical
// numbers come back as they are. A position that is no cell's centre has
// no place.
TEST(CellIndexTest, FindsTheCellBackFromItsCentre) {
  const LatitudeBands bands = BuildLatitudeBandTable();
  struct Cell {
    int column, row;
  } cells[] = {{0, 0}, {5, 33}, {127, 200}, {129, -1}, {255, -60}, {200, 255}};
  for (int level = 1; level <= 6; ++level) {
    const int s = 1 << (level - 1);
    for (const Cell& cell : cells) {
      const int column = cell.column * s + (s - 1) / 2;
      const int row = cell.row * s;
      SCOPED_TRACE(testing::Message() << "level " << level << " column " << column << " row " << row);
      const auto centre =
          TexCellCentre(bands, static_cast<int16_t>(column), static_cast<int16_t>(row), s);
      ASSERT_TRUE(centre);
      const auto found = CellIndexAt(bands, level, centre->latitude, centre->longitude);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->column, column);
      EXPECT_EQ(found->row, row);
    }
  }
  EXPECT_FALSE(CellIndexAt(bands, 1, 47.123456, 8.5));
  EXPECT_FALSE(CellIndexAt(bands, 7, 0, 0));
}

}  // namespace
}  // namespace zw::preview
