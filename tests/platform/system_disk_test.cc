// The cases of the system's disk that hold on every system; each system's
// own cases are in posix/ and win/.
#include "platform/system_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/system_disk_fixture.h"

namespace zw {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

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
    std::unique_ptr<BinaryFile> file = disk.OpenBinary("F.BGL");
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
    std::unique_ptr<BinaryFile> reader = disk.OpenBinaryReadOnly("F.BGL");
    std::vector<uint8_t> all(size);
    EXPECT_EQ(reader->ReadAt(0, all.data(), size), size);
    EXPECT_TRUE(std::string(all.begin(), all.end()) == bytes);
  }
}

// Lines up to the bound are read whole, with or without their CR LF; one
// byte more is a read failure that names the file and the line.
TEST_F(SystemDiskTest, LineLengthBound) {
  const std::string longest(kMaxTextLine, 'x');
  Write("OK.ZNL", "one\r\n" + longest + "\r\n" + longest + "\n" + longest);
  auto file = disk.OpenText("OK.ZNL");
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
    auto f = disk.OpenText("LONG.ZNL");
    ASSERT_TRUE(f->ReadLine(line));
    EXPECT_EQ(FailureOf([&] { f->ReadLine(line); }),
              "cannot read LONG.ZNL: line 2 is longer than 1048576 bytes");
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
  EXPECT_EQ(disk.ListingVersion(""), std::nullopt);
}

// The current folder's path names the scratch folder, and the scenery
// subfolder is found whatever its case; a file of that name is no folder.
TEST_F(SystemDiskTest, CurrentDirectoryAndSubfolderIgnoringCase) {
  EXPECT_EQ(fs::equivalent(Native(disk.CurrentDirectory()), scratch.path()), true);
  EXPECT_EQ(disk.FindSubdirectories("scenery"), Names{});
  Write("scenery", "not a folder");
  EXPECT_EQ(disk.FindSubdirectories("scenery"), Names{});
  fs::remove("scenery");
  fs::create_directory("SceNery");
  EXPECT_EQ(disk.FindSubdirectories("scenery"), Names{"SceNery"});
  std::ofstream(scratch.path() / "SceNery" / "X.BGL") << "x";
  EXPECT_EQ(disk.Search(disk.CurrentDirectory() + "/SceNery/", "*.bgl"), Names{"X.BGL"});
}

// A name found by the search opens the same file, non-ASCII letters and all.
TEST_F(SystemDiskTest, FoundNamesOpen) {
  const std::string name = "\xE2\x96\x91Z\xC3\xBC.BGL";
  Write(name, "abcdef");
  const Names found = disk.Search("", "*.BGL");
  ASSERT_EQ(found, Names{name});
  auto file = disk.OpenBinary(found[0]);
  uint8_t out[4];
  EXPECT_EQ(file->ReadAt(4, out, 4), 2u);
  EXPECT_EQ(std::string(out, out + 4), std::string("ef\0\0", 4));
}

// Lines end in CR LF or LF; the last one may have none.
TEST_F(SystemDiskTest, TextFileLines) {
  Write("A.ZNL", "one\r\ntwo\nthree\r\n\r\nlast");
  auto file = disk.OpenText("A.ZNL");
  Names lines;
  std::string line;
  while (file->ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (Names{"one", "two", "three", "", "last"}));
}

// Writes land at their offset, past 4 GiB too, and never beyond the end.
TEST_F(SystemDiskTest, PositionedWritesAtSixtyFourBitOffsets) {
  Write("BIG.BGL", "");
  const int64_t length = (int64_t{1} << 32) + 100;
  fs::resize_file("BIG.BGL", static_cast<uintmax_t>(length));  // sparse
  {
    auto file = disk.OpenBinary("BIG.BGL");
    ASSERT_EQ(file->Length(), length);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    file->WriteAt(length - 2, bytes, 4);  // two bytes inside, two beyond
    file->WriteAt(length, bytes, 4);
    file->WriteAt(10, bytes, 1);
  }
  EXPECT_EQ(static_cast<int64_t>(fs::file_size("BIG.BGL")), length);
  auto file = disk.OpenBinary("BIG.BGL");
  uint8_t out[4];
  EXPECT_EQ(file->ReadAt(length - 2, out, 4), 2u);
  EXPECT_EQ(std::string(out, out + 4), std::string("\1\2\0\0", 4));
  EXPECT_EQ(file->ReadAt(int64_t{1} << 32, out, 1), 1u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(file->ReadAt(9, out, 3), 3u);
  EXPECT_EQ(std::string(out, out + 3), std::string("\0\1\0", 3));
}

// Failures name the file and give the system's own reason.
TEST_F(SystemDiskTest, FailuresNameTheFileAndTheReason) {
  fs::create_directory("DIR.BGL");
  const std::string missing = FailureOf([&] { disk.OpenText("MISSING.ZNL"); });
  EXPECT_EQ(missing.rfind("cannot open MISSING.ZNL for reading: ", 0), 0u) << missing;
  EXPECT_GT(missing.size(), std::string("cannot open MISSING.ZNL for reading: ").size());
  EXPECT_EQ(missing.find("error "), std::string::npos) << missing;
  EXPECT_EQ(missing.back() != '\n' && missing.back() != '\r', true);
  const std::string folder = FailureOf([&] { disk.OpenBinary("DIR.BGL"); });
  EXPECT_EQ(folder.rfind("cannot open DIR.BGL for reading and writing: ", 0), 0u) << folder;
  const std::string search = FailureOf([&] { disk.Search("NO-SUCH-FOLDER", "*.BGL"); });
  EXPECT_EQ(search.rfind("cannot search directory NO-SUCH-FOLDER: ", 0), 0u) << search;
}

// A folder's version vouches for a search only once its last change has
// settled, stays while nothing changes, and a new entry takes it away (and
// gives a new one once that change has settled).
TEST_F(SystemDiskTest, ListingVersionFollowsTheFolderOnceSettled) {
  Write("A.ZNL", "");
  EXPECT_EQ(disk.ListingVersion(""), std::nullopt);
  auto settled = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::optional<DirectoryVersion> version;
    while (!(version = disk.ListingVersion("")) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return version;
  };
  const std::optional<DirectoryVersion> first = settled();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(disk.ListingVersion(""), first);
  EXPECT_EQ(SystemDisk(scratch.path().string()).ListingVersion(""), first);
  Write("B.ZNL", "");
  EXPECT_EQ(disk.ListingVersion(""), std::nullopt);
  const std::optional<DirectoryVersion> second = settled();
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(second, first);
}

}  // namespace
}  // namespace zw
