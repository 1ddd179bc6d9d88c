/*
 * Turns a count of seconds since 1970 into UTC text by splitting it into a calendar date and a
 * time of day.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace zw {

std::string UtcTimestampOf(int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds(seconds)};
  // floor rounds towards the past, so the time of day is not negative before 1970: -1 gives
  // 1969-12-31T23:59:59Z.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string UtcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  return UtcTimestampOf(
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

}  // namespace zw
