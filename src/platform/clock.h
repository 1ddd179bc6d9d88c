// The wall clock, as a program that stamps what it writes needs it.
#ifndef ZONEWIPE_PLATFORM_CLOCK_H_
#define ZONEWIPE_PLATFORM_CLOCK_H_

#include <cstdint>
#include <string>

namespace zw {

// The time now in UTC, "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcTimestamp();

// `seconds` since 1970-01-01T00:00:00Z in the same form.
std::string UtcTimestampOf(int64_t seconds);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CLOCK_H_
