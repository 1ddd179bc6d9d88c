// ASCII letter case, in one place: the disk's name matching and the zone
// lists' entries both fold case so. Header only: the zone-list language,
// which links no platform code, uses it too.
#ifndef ZONEWIPE_PLATFORM_ASCII_H_
#define ZONEWIPE_PLATFORM_ASCII_H_

#include <string>
#include <string_view>

namespace zw {

// Letters a to z upper-cased; every other byte stays as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_ASCII_H_
