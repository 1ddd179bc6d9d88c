#include "driver/position_text.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/show_position.h"
#include "support/memory_output.h"

namespace zw {
namespace {

// The text pieces are what the position display prints, and each half on
// its own is the display's half.
TEST(PositionTextTest, HalvesAndItemsAreThoseOfTheDisplay) {
  const struct {
    float lat, lon;
    const char* latitude;
    const char* longitude;
  } cases[] = {
      {47.5f, 8.25f, "47\u00B030'00\"N", "008\u00B015'00\"E"},
      {-33.9f, -70.3f, "33\u00B054'00\"S", "070\u00B018'00\"W"},
      {47.125f, 0, "47\u00B007'29\"N", "000\u00B000'00\"W"},
      {100.5f, 1000.5f, "00\u00B030'00\"N", "000\u00B030'00\"E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latitude);
    EXPECT_EQ(LatitudeText(c.lat), c.latitude);
    EXPECT_EQ(LongitudeText(c.lon), c.longitude);
    MemoryOutput out;
    Console console(out);
    ShowPosition(console, c.lat, c.lon);
    EXPECT_EQ(out.text, std::string(" ") + c.latitude + " - " + c.longitude + " ");
  }
}

}  // namespace
}  // namespace zw
