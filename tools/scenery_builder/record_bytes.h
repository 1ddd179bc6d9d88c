// The fields of a record as the builder writes them (little-endian, 16, 24
// and 32 bits) and the range checks of its arguments.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_RECORD_BYTES_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_RECORD_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zw::record_bytes {

// The range of a signed 24-bit number, -2^23 to 2^23 - 1.
inline constexpr int32_t kMin24 = -8388608;
inline constexpr int32_t kMax24 = 8388607;

// Stores the low 16 bits without a range check, so callers limit the value themselves: 300 becomes
// 2C 01. The vector must already reach at + 1, as nothing here grows it.
inline void Put16(std::vector<uint8_t>& b, size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Check24(int32_t v) {
  if (v < kMin24 || v > kMax24)
    throw std::invalid_argument("position value " + std::to_string(v) +
                                " does not fit 24 bits");
}
// The check comes before the first write, so a refused value leaves the bytes unchanged. Negative
// values keep their low three bytes: -2 becomes FE FF FF.
inline void Put24(std::vector<uint8_t>& b, size_t at, int32_t v) {
  Check24(v);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
}
// Goes through uint32_t so that the shifts work on the plain bit pattern of a negative value.
inline void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Both limits are inclusive. `what` opens the message, which the description parser passes on with
// a line number.
inline void CheckRange(int value, int low, int high, const char* what) {
  if (value < low || value > high)
    throw std::invalid_argument(std::string(what) + " " +
                                std::to_string(value) + " is not in " +
                                std::to_string(low) + ".." +
                                std::to_string(high));
}

inline void CheckLevel(int level) { CheckRange(level, 1, 6, "texture level"); }

}  // namespace zw::record_bytes

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_RECORD_BYTES_H_
