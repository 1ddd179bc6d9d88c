#include "preview/page_limit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "preview/html_page.h"

namespace zw::preview {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Up to each bound a page is written; one past it, it is not, and the line
// says why, gives the bound and what to use instead.
TEST(PageLimit, EachBoundHoldsAndOnePastItRefuses) {
  EXPECT_EQ(PageTooLarge({kPageMaxBytes, 4000000, kPageMaxDisabled}), "");
  EXPECT_EQ(PageTooLarge({1000, 10, 0}), "");

  const std::string disabled = PageTooLarge({1000, 1500000, kPageMaxDisabled + 1});
  EXPECT_TRUE(Contains(disabled, "1,000,001 disabled objects, more than the 1,000,000")) << disabled;
  const std::string bytes = PageTooLarge({kPageMaxBytes + 1, 4500000, 10});
  EXPECT_TRUE(Contains(bytes, "268,435,457 bytes (4,500,000 objects), more than the 268,435,456 (256 MiB)"))
      << bytes;
  for (const std::string& line : {disabled, bytes}) {
    EXPECT_TRUE(Contains(line, "instead")) << line;
    EXPECT_TRUE(Contains(line, "--geojson")) << line;
    EXPECT_TRUE(Contains(line, "fewer objects")) << line;
    EXPECT_FALSE(Contains(line, "\n")) << line;
  }
}

// The count is the page's size, byte for byte.
TEST(PageLimit, ByteCountGivesThePageSize) {
  ByteCount count;
  std::ostream counted(&count);
  std::ostringstream written;
  for (std::ostream* out : {static_cast<std::ostream*>(&counted), static_cast<std::ostream*>(&written)}) {
    HtmlPageWriter page(*out, "title");
    ObjectFeature object;
    object.file = "A\x01.BGL";
    object.kind = "NDB";
    object.disabledBy = {{"Z.ZNL", 3}};
    for (int i = 0; i < 1000; ++i) {
      object.offset = i;
      page.Object(object);
    }
    page.Finish();
  }
  EXPECT_EQ(count.bytes(), static_cast<int64_t>(written.str().size()));
}

}  // namespace
}  // namespace zw::preview
