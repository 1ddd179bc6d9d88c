/*
 * Runs ReplaceFile on real files: a new name, an old file, a symbolic link, and two targets it
 * must refuse. Each test works in its own TempDir and checks the outcome there; two also count the
 * folder's entries, so a leftover temporary file would show.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform_error.h"
#include "platform/replace_file.h"

namespace zw {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  // The process id keeps test processes running at once apart. Tests within one process share this
  // path, so the destructor must empty it for the next entry count to hold.
  fs::path path = fs::temp_directory_path() / ("zw-replace-" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
  }
};

TEST(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneLeavingNothingElse) {
  TempDir dir;
  const std::string target = (dir.path / "undo.jsonl").string();
  ReplaceFile(target, "first\n");
  EXPECT_EQ(dir.Read("undo.jsonl"), "first\n");
  // The explicit length 12 (6 + NUL + 5) keeps the bytes after the NUL, where a plain literal
  // would stop at 6.
  ReplaceFile(target, std::string("second\0line\n", 12));
  EXPECT_EQ(dir.Read("undo.jsonl"), std::string("second\0line\n", 12));
  EXPECT_EQ(dir.Entries(), 1u);
}

// A link in the target's place is replaced, never written through.
TEST(ReplaceFileTest, ALinkAtTheTargetIsReplacedNotFollowed) {
  TempDir dir;
  { std::ofstream(dir.path / "victim") << "keep"; }
  fs::create_symlink(dir.path / "victim", dir.path / "undo.jsonl");
  ReplaceFile((dir.path / "undo.jsonl").string(), "journal\n");
  EXPECT_EQ(dir.Read("victim"), "keep");
  EXPECT_EQ(dir.Read("undo.jsonl"), "journal\n");
  EXPECT_FALSE(fs::is_symlink(dir.path / "undo.jsonl"));
}

TEST(ReplaceFileTest, AFailureLeavesTheTargetAsItWas) {
  TempDir dir;
  EXPECT_THROW(ReplaceFile((dir.path / "missing" / "undo.jsonl").string(), "x"), PlatformError);
  fs::create_directory(dir.path / "undo.jsonl");  // a folder in the target's place
  EXPECT_THROW(ReplaceFile((dir.path / "undo.jsonl").string(), "x"), PlatformError);
  EXPECT_TRUE(fs::is_directory(dir.path / "undo.jsonl"));
  // The one entry is the folder made above.
  EXPECT_EQ(dir.Entries(), 1u);
}

}  // namespace
}  // namespace zw
