// The header of a scenery file as the editors read it: signed 32-bit
// pointers to the first byte of each section, at fixed offsets.
#ifndef ZONEWIPE_BGL_BGL_HEADER_H_
#define ZONEWIPE_BGL_BGL_HEADER_H_

#include <cstdint>

namespace zw {

struct BglHeader {
  static constexpr int64_t kVorIlsSection = 18;
  static constexpr int64_t kTexSection1 = 26;  // level n at 26 + 4 (n - 1)
  static constexpr int64_t kSceneSection = 58;
  static constexpr int64_t kComSection = 74;
  static constexpr int64_t kNdbSection = 78;
  static constexpr int64_t kMarkerSection = 102;

  static constexpr int64_t TexSection(int level) { return kTexSection1 + 4 * (level - 1); }
};

// 2^(level - 1): a level's rows and columns per level-1 row and column.
constexpr int levelScale(int level) { return 1 << (level - 1); }

}  // namespace zw

#endif  // ZONEWIPE_BGL_BGL_HEADER_H_
