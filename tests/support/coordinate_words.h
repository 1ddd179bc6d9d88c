// A zone list's coordinate word for a position in degrees, for tests that
// write zone lists: the hemisphere's letter, the degrees and the whole
// minutes (latitude N4727, longitude E00833), never 0 degrees 0 minutes,
// which the parser refuses.
#ifndef ZONEWIPE_TESTS_SUPPORT_COORDINATE_WORDS_H_
#define ZONEWIPE_TESTS_SUPPORT_COORDINATE_WORDS_H_

#include <cmath>
#include <cstdio>
#include <string>

namespace zw {

inline std::string CoordinateWord(double v, bool latitude) {
  const char letter = latitude ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
  const double a = std::abs(v);
  const int degrees = static_cast<int>(a);
  int minutes = static_cast<int>((a - degrees) * 60);
  if (degrees == 0 && minutes == 0) minutes = 1;
  char text[16];
  std::snprintf(text, sizeof text, latitude ? "%c%02d%02d" : "%c%03d%02d", letter, degrees,
                minutes);
  return text;
}

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_COORDINATE_WORDS_H_
