#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;

struct OutputFileTest : ::testing::Test {
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  ScratchDir scratch{"zonewipe-output"};
  std::string dir = scratch.str();
};

// The file appears, whole, only at Commit; one given up on leaves nothing,
// and an existing file of that name keeps its bytes until the commit.
TEST_F(OutputFileTest, WholeOrNotAtAll) {
  const std::string path = dir + "/out.json";
  std::ofstream(path) << "old";
  {
    OutputFile file(path);
    file.stream() << "new";
    EXPECT_EQ(Entries(), 2u);  // the old file and the one being written
  }
  EXPECT_EQ(Entries(), 1u);
  std::stringstream kept;
  kept << std::ifstream(path).rdbuf();
  EXPECT_EQ(kept.str(), "old");

  OutputFile file(path);
  file.stream() << "new";
  file.Commit();
  EXPECT_EQ(Entries(), 1u);
  std::stringstream written;
  written << std::ifstream(path).rdbuf();
  EXPECT_EQ(written.str(), "new");
}

TEST_F(OutputFileTest, AFolderThatDoesNotExistIsNamed) {
  const std::string path = dir + "/none/out.json";
  try {
    OutputFile file(path);
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(ShownPath(path)), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zw
