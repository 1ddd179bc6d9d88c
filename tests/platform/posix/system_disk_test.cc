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

#include "platform/platform_error.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;

// A scratch folder with paths into it.
struct SystemDiskTest : ::testing::Test {
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // The message of the PlatformError that `f` throws; empty when none.
  template <typename F>
  static std::string FailureOf(F f) {
    try {
      f();
    } catch (const PlatformError& e) {
      return e.what();
    }
    return "";
  }

  ScratchDir scratch{"zonewipe-disk"};
  const std::string dir = scratch.str();
  SystemDisk disk;
};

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

// Files small and large (the large ones opened with a read-ahead hint) read
// back their own bytes at the start, across the end and past it, through
// both opens, and a write lands where it was made and nowhere else.
TEST_F(SystemDiskTest, FilesOfEverySizeReadAndWriteTheirOwnBytes) {
  for (const size_t size : {size_t{1000}, size_t{256 << 10}, size_t{(256 << 10) + 1},
                            size_t{(3 << 20) + 17}}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    Write("F.BGL", bytes);
    const int64_t length = static_cast<int64_t>(size);
    std::unique_ptr<BinaryFile> file = disk.OpenBinary(Path("F.BGL"));
    EXPECT_EQ(file->LengthAtOpen(), length);
    std::vector<uint8_t> got(4096);
    for (const int64_t at : {int64_t{0}, length / 2, length - 100, length + 5}) {
      SCOPED_TRACE(at);
      const size_t inside = static_cast<size_t>(std::clamp<int64_t>(length - at, 0, 4096));
      EXPECT_EQ(file->ReadAt(at, got.data(), got.size()), inside);
      std::string want = inside ? bytes.substr(static_cast<size_t>(at), inside) : "";
      want.resize(got.size(), '\0');
      EXPECT_EQ(std::string(got.begin(), got.end()), want);
    }
    const uint8_t mark[3] = {'Z', 'W', '!'};
    file->WriteAt(length / 2, mark, 3);
    file.reset();
    bytes.replace(size / 2, 3, "ZW!");
    std::unique_ptr<BinaryFile> reader = disk.OpenBinaryReadOnly(Path("F.BGL"));
    std::vector<uint8_t> all(size);
    EXPECT_EQ(reader->ReadAt(0, all.data(), size), size);
    EXPECT_TRUE(std::string(all.begin(), all.end()) == bytes);
  }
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

// Lines up to the bound are read whole, with or without their CR LF; one
// byte more is a read failure that names the file and the line.
TEST_F(SystemDiskTest, LineLengthBound) {
  const std::string longest(kMaxTextLine, 'x');
  Write("OK.ZNL", "one\r\n" + longest + "\r\n" + longest + "\n" + longest);
  auto file = disk.OpenText(Path("OK.ZNL"));
  std::string line;
  ASSERT_TRUE(file->ReadLine(line));
  EXPECT_EQ(line, "one");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(file->ReadLine(line));
    EXPECT_EQ(line, longest);
  }
  EXPECT_FALSE(file->ReadLine(line));

  for (const std::string& over : {longest + "x", longest + "\rx", longest + "\r\r\n"}) {
    Write("LONG.ZNL", "one\r\n" + over + "\r\n");
    auto f = disk.OpenText(Path("LONG.ZNL"));
    ASSERT_TRUE(f->ReadLine(line));
    EXPECT_EQ(FailureOf([&] { f->ReadLine(line); }),
              "cannot read " + Path("LONG.ZNL") + ": line 2 is longer than 1048576 bytes");
  }
}

// A folder's version vouches for a search only once its last change lies
// kSettledSeconds in the past: a folder changed just now cannot.
TEST_F(SystemDiskTest, ListingVersionWaitsForTheChangeToSettle) {
  struct Case {
    int64_t changed_s, changed_ns, now_s, now_ns;
    bool settled;
  } cases[] = {
      {100, 0, 102, 0, true},
      {100, 500000000, 102, 499999999, false},
      {100, 500000000, 102, 500000000, true},
      {100, 900000000, 103, 0, true},
      {100, 0, 101, 999999999, false},
      {102, 0, 101, 0, false},  // stamped in the future
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeSettled(c.changed_s, c.changed_ns, c.now_s, c.now_ns), c.settled)
        << c.changed_s << "." << c.changed_ns << " at " << c.now_s << "." << c.now_ns;
  Write("A.ZNL", "");
  EXPECT_EQ(disk.ListingVersion(dir), std::nullopt);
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
