// The system disk's cases that only POSIX systems have; the others are in
// ../system_disk_test.cc.
#include "platform/system_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/system_disk_fixture.h"

namespace zw {
namespace {

namespace fs = std::filesystem;

// A file's place taken by something that is not a regular file (a folder,
// a FIFO) after the search found it: both opens refuse it at once, naming
// the file; neither blocks on the FIFO.
TEST_F(SystemDiskTest, OpensRefuseWhatIsNotARegularFile) {
  fs::create_directory(Path("DIR.BGL"));
  ASSERT_EQ(mkfifo(Path("PIPE.ZNL").c_str(), 0644), 0);
  struct Case {
    std::string name;
    const char* reason;
  } cases[] = {{"DIR.BGL", "Is a directory"}, {"PIPE.ZNL", "Invalid argument"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    EXPECT_EQ(FailureOf([&] { disk.OpenText(path); }),
              "cannot open " + path + " for reading: " + c.reason);
    EXPECT_EQ(FailureOf([&] { disk.OpenBinary(path); }),
              "cannot open " + path + " for reading and writing: " + c.reason);
  }
  EXPECT_TRUE(disk.Search(dir, "*").empty());
}

// The read-only open reads as the other does, fails every write and leaves
// the file's bytes and modification time alone; it creates nothing.
TEST_F(SystemDiskTest, ReadOnlyOpenReadsAndNeverWrites) {
  Write("A.BGL", "abcdef");
  struct stat before;
  ASSERT_EQ(stat(Path("A.BGL").c_str(), &before), 0);
  std::unique_ptr<BinaryFile> file = disk.OpenBinaryReadOnly(Path("A.BGL"));
  EXPECT_EQ(file->Length(), 6);
  uint8_t bytes[8];
  EXPECT_EQ(file->ReadAt(2, bytes, 8), 4u);
  EXPECT_EQ(std::string(bytes, bytes + 4), "cdef");
  const uint8_t x = 'x';
  EXPECT_EQ(FailureOf([&] { file->WriteAt(0, &x, 1); }),
            "cannot write " + Path("A.BGL") + ": Bad file descriptor");
  file.reset();
  struct stat after;
  ASSERT_EQ(stat(Path("A.BGL").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  std::ifstream in(Path("A.BGL"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abcdef");

  EXPECT_EQ(FailureOf([&] { disk.OpenBinaryReadOnly(Path("NEW.BGL")); }),
            "cannot open " + Path("NEW.BGL") + " for reading: No such file or directory");
  EXPECT_FALSE(fs::exists(Path("NEW.BGL")));
}

// Two names of one file share its identity, through hard and symbolic
// links; a copy has its own.
TEST_F(SystemDiskTest, IdentityFollowsLinks) {
  Write("A.BGL", "abc");
  Write("COPY.BGL", "abc");
  fs::create_hard_link(Path("A.BGL"), Path("HARD.BGL"));
  fs::create_symlink(Path("A.BGL"), Path("SOFT.BGL"));
  const FileIdentity a = disk.Identity(Path("A.BGL"));
  EXPECT_EQ(disk.Identity(Path("HARD.BGL")), a);
  EXPECT_EQ(disk.Identity(Path("SOFT.BGL")), a);
  EXPECT_NE(disk.Identity(Path("COPY.BGL")), a);
  EXPECT_EQ(FailureOf([&] { disk.Identity(Path("GONE.BGL")); }),
            "cannot stat " + Path("GONE.BGL") + ": No such file or directory");
}

TEST_F(SystemDiskTest, VanishedFileNamesTheFileAndTheReason) {
  const std::string path = Path("GONE.BGL");
  EXPECT_EQ(FailureOf([&] { disk.OpenBinary(path); }),
            "cannot open " + path + " for reading and writing: No such file or directory");
}

}  // namespace
}  // namespace zw

namespace zw {
namespace {

// A disk rooted in a folder works in it as if it were the current directory
// (searches, subfolder lookup, opens by bare name, the full path), while the
// process's current directory stays what it was.
TEST_F(SystemDiskTest, RootFolderStandsForTheCurrentDirectory) {
  Write("A.ZNL", "line\r\n");
  Write("X.BGL", "bgl");
  fs::create_directory(Path("Scenery"));
  const std::string before = fs::current_path();
  // A relative root, given the way a user types it.
  const std::string relative = fs::relative(dir, fs::current_path()).string() + "/";
  for (const std::string& root : {dir, relative}) {
    SCOPED_TRACE(root);
    SystemDisk rooted(root);
    EXPECT_EQ(rooted.CurrentDirectory(), fs::canonical(dir).string());
    EXPECT_EQ(rooted.Search("", "*.znl"), std::vector<std::string>{"A.ZNL"});
    EXPECT_EQ(rooted.FindSubdirectories("scenery"), std::vector<std::string>{"Scenery"});
    std::string line;
    ASSERT_TRUE(rooted.OpenText("A.ZNL")->ReadLine(line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(rooted.OpenBinary("X.BGL")->Length(), 3);
    // An absolute path is taken as it is.
    EXPECT_EQ(rooted.OpenBinary(Path("X.BGL"))->Length(), 3);
  }
  EXPECT_EQ(fs::current_path().string(), before);
  EXPECT_EQ(FailureOf([&] { SystemDisk(Path("none")).CurrentDirectory(); }).rfind("cannot ", 0), 0u);
}

}  // namespace
}  // namespace zw
