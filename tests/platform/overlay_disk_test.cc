#include "platform/overlay_disk.h"

#include <gtest/gtest.h>

#include <string>

namespace zw {
namespace {

std::string ReadAll(BinaryFile& file) {
  std::string bytes(static_cast<size_t>(file.Length()), '\0');
  file.ReadAt(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return bytes;
}

void Write(BinaryFile& file, int64_t offset, const std::string& bytes) {
  file.WriteAt(offset, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct OverlayDiskTest : ::testing::Test {
  OverlayDiskTest() {
    base.files["A.BGL"] = "0123456789";
    base.links["B.BGL"] = "A.BGL";
  }
  MemoryDisk base;
  OverlayDisk overlay{base};
};

// Writes stay in memory and are seen by every later open of the file under
// any of its names; the file itself keeps its bytes, and the overlay holds
// only the bytes that differ from it.
TEST_F(OverlayDiskTest, WritesAreSeenByLaterOpensUnderAnyName) {
  Write(*overlay.OpenBinary("A.BGL"), 2, "xy");
  EXPECT_EQ(ReadAll(*overlay.OpenBinary("B.BGL")), "01xy456789");
  EXPECT_EQ(base.files["A.BGL"], "0123456789");
  // A write of the file's own bytes changes nothing.
  Write(*overlay.OpenBinary("B.BGL"), 5, "5");
  ASSERT_EQ(overlay.changes().size(), 1u);
  const OverlayDisk::Changes& changes = overlay.changes().begin()->second;
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes.begin()->first, 2);
  EXPECT_EQ(changes.begin()->second.size(), 2u);
}

// Writes that overlap, touch or undo earlier ones, and writes that run off
// either end of the file: each read sees the last byte written inside the
// file, reads of parts of the file see the same, and undone bytes are no
// longer held.
TEST_F(OverlayDiskTest, OverlappingAndClippedWrites) {
  struct Step {
    int64_t offset;
    std::string bytes;
    std::string after;
    size_t runs;
  } steps[] = {
      {1, "ab", "0ab3456789", 1},
      {3, "cd", "0abcd56789", 1},   // adjacent: one run
      {2, "2", "0a2cd56789", 2},    // undoes one byte in the middle
      {8, "XYZ", "0a2cd567XY", 3},  // past the end: cut
      {-2, "uvw", "wa2cd567XY", 3},  // before the start: cut, joins the run at 1
      {0, "0a2cd567", "0a2cd567XY", 3},
      {0, "0123456789", "0123456789", 0},
  };
  std::unique_ptr<BinaryFile> file = overlay.OpenBinary("A.BGL");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.after);
    Write(*file, step.offset, step.bytes);
    EXPECT_EQ(ReadAll(*overlay.OpenBinary("A.BGL")), step.after);
    uint8_t part[4];
    ASSERT_EQ(file->ReadAt(7, part, 4), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(part), 3), step.after.substr(7));
    EXPECT_EQ(part[3], 0);
    EXPECT_EQ(overlay.changes().begin()->second.size(), step.runs);
  }
  EXPECT_EQ(base.files["A.BGL"], "0123456789");
}

// The files under it are only ever opened for reading.
TEST_F(OverlayDiskTest, OpensForReadingOnly) {
  std::unique_ptr<BinaryFile> direct = overlay.OpenForReading("A.BGL");
  EXPECT_THROW(Write(*direct, 0, "x"), std::exception);
  EXPECT_THROW(overlay.OpenBinary("NONE.BGL"), std::exception);
}

}  // namespace
}  // namespace zw
