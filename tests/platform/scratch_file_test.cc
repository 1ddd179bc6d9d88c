#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;

// What is appended reads back at any offset, and the file leaves nothing
// behind in its folder (on Linux it never has a name there at all).
TEST(ScratchFileTest, ReadsBackWhatWasAppendedAndLeavesNothing) {
  ScratchDir dir("zonewipe-scratch");
  {
    ScratchFile file(dir.str());
    std::vector<int> numbers(100000);
    std::iota(numbers.begin(), numbers.end(), 0);
    file.Append(numbers.data(), numbers.size() * sizeof(int));
    file.Append(numbers.data(), 10 * sizeof(int));
    EXPECT_EQ(file.size(), static_cast<int64_t>((numbers.size() + 10) * sizeof(int)));
    int piece[3] = {};
    file.ReadAt(int64_t{99999} * sizeof(int), piece, sizeof piece);
    EXPECT_EQ(piece[0], 99999);
    EXPECT_EQ(piece[1], 0);
    EXPECT_EQ(piece[2], 1);
#ifndef _WIN32
    EXPECT_TRUE(fs::is_empty(dir.str()));
#endif
  }
  EXPECT_TRUE(fs::is_empty(dir.str()));
}

TEST(ScratchFileTest, AFolderThatDoesNotExistIsNamed) {
  ScratchDir dir("zonewipe-scratch");
  const std::string missing = dir.str() + "/none";
  try {
    ScratchFile file(missing);
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(ShownPath(missing)), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zw
