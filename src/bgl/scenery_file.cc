/*
 * Decodes little-endian integers fetched through Get, whose short-read result is dropped because
 * bytes past the end read as zero.
 */
#include "bgl/scenery_file.h"

#include "bgl/record_layouts.h"

namespace zw {

int16_t SceneryFile::ReadInt16(int64_t offset) {
  uint8_t b[2];
  Get(offset, b, 2);
  return Int16At(b);
}

int32_t SceneryFile::ReadInt32(int64_t offset) {
  uint8_t b[4];
  Get(offset, b, 4);
  return Int32At(b);
}

int32_t ReadSectionPointer(SceneryFile& file, int64_t offset) {
  return file.ReadInt32(offset);
}

}  // namespace zw
