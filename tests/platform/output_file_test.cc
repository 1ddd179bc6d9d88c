#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/scratch_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zw {
namespace {

namespace fs = std::filesystem;

struct OutputFileTest : ::testing::Test {
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  static std::string Read(const std::string& path) {
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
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
#ifndef _WIN32
    EXPECT_EQ(Entries(), 1u) << "the file being written has no name";
#endif
  }
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Read(path), "old");

  OutputFile file(path);
  file.stream() << std::string(200000, 'x');  // past the buffer
  file.Commit();
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Read(path), std::string(200000, 'x'));
}

// Kept: a file that takes the name while the output is written stays as it
// is, and the commit says so; replaced: it gives way.
TEST_F(OutputFileTest, AFileThatAppearsMeanwhileIsKeptOrReplacedAsAsked) {
  for (const OutputFile::Existing existing : {OutputFile::Existing::kKeep, OutputFile::Existing::kReplace}) {
    const bool keep = existing == OutputFile::Existing::kKeep;
    SCOPED_TRACE(keep ? "kept" : "replaced");
    const std::string path = dir + (keep ? "/kept.jsonl" : "/replaced.jsonl");
    OutputFile file(path, existing);
    file.stream() << "new";
    EXPECT_FALSE(OutputFile::NameTaken(path));
    std::ofstream(path) << "appeared";
    EXPECT_TRUE(OutputFile::NameTaken(path));
    if (keep) {
      try {
        file.Commit();
        ADD_FAILURE() << "no failure";
      } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write " + ShownPath(path) +
                      ": a file of that name appeared meanwhile; it is left as it is");
      }
    } else {
      file.Commit();
    }
    EXPECT_EQ(Read(path), keep ? "appeared" : "new");
  }
  // Nothing else is left beside them.
  EXPECT_EQ(Entries(), 2u);
  // A kept one whose name stays free is written as any other.
  OutputFile fresh(dir + "/fresh.jsonl", OutputFile::Existing::kKeep);
  fresh.stream() << "fresh";
  fresh.Commit();
  EXPECT_EQ(Read(dir + "/fresh.jsonl"), "fresh");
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

#ifndef _WIN32
// The mode a plain create gives a file: 0666 less the umask; a symbolic
// link that leads nowhere takes the name too.
TEST_F(OutputFileTest, ModeAsCreatedAndNamesTakenByLinks) {
  const mode_t old = umask(027);
  OutputFile file(dir + "/mode.json");
  file.Commit();
  umask(old);
  struct stat st;
  ASSERT_EQ(stat((dir + "/mode.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  fs::create_symlink(dir + "/nowhere", dir + "/dangling");
  EXPECT_TRUE(OutputFile::NameTaken(dir + "/dangling"));
  EXPECT_FALSE(OutputFile::NameTaken(dir + "/nowhere"));
  EXPECT_FALSE(OutputFile::NameTaken("-"));
}
#endif

}  // namespace
}  // namespace zw
