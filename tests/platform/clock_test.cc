#include "platform/clock.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(ClockTest, TimestampsInUtc) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782399, "2000-02-28T23:59:59Z"},
      {951868800, "2000-03-01T00:00:00Z"},  // after a leap day of a century year
      {-1, "1969-12-31T23:59:59Z"},
      {4102444800, "2100-01-01T00:00:00Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(UtcTimestampOf(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(UtcTimestamp().size(), 20u);
}

}  // namespace
}  // namespace zw
