#include "platform/system_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/platform_error.h"
#include "platform/wide_text.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

fs::path Wide(const std::string& utf8) {
  const std::u16string w = Utf8ToWide(utf8);
  return fs::path(std::wstring(w.begin(), w.end()));
}

struct SystemDiskTest : ::testing::Test {
  void SetUp() override {
    previous = fs::current_path();
    fs::current_path(scratch.path());
  }
  void TearDown() override { fs::current_path(previous); }

  // A file named in UTF-8 in the scratch folder.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch.path() / Wide(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(scratch.path() / Wide(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  template <typename F>
  static std::string FailureOf(F f) {
    try {
      f();
    } catch (const PlatformError& e) {
      return e.what();
    }
    return "";
  }

  ScratchDir scratch{"zonewipe-windisk"};
  fs::path previous;
  SystemDisk disk;
};

// Every long name is matched with the program's own rule: short 8.3 names
// never match, folders are left out, names come back in UTF-8 sorted by
// their upper-cased bytes, and a pattern with a separator matches nothing.
TEST_F(SystemDiskTest, SearchMatchesLongNamesOnly) {
  for (const char* name : {"LONGSCENERY.BGL", "b.bgl", "A.BGL", "a2.Bgl",
                           "Z\xC3\xBCrich\xC2\xB0.BGL", "NOTES.TXT"})
    Write(name, "x");
  fs::create_directory("DIR.BGL");
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.BGL", {"A.BGL", "a2.Bgl", "b.bgl", "LONGSCENERY.BGL", "Z\xC3\xBCrich\xC2\xB0.BGL"}},
      {"LONGSC~1.BGL", {}},
      {"LONGSC~?.BGL", {}},
      {"a?.bgl", {"a2.Bgl"}},
      {"Z*", {"Z\xC3\xBCrich\xC2\xB0.BGL"}},
      {"DIR.BGL", {}},
      {"*\\*.BGL", {}},
      {"../*.BGL", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(disk.Search("", c.pattern), c.names);
    EXPECT_EQ(disk.Search(disk.CurrentDirectory(), c.pattern), c.names);
  }
}

// The current folder's path names the scratch folder, and the scenery
// subfolder is found whatever its case; a file of that name is no folder.
TEST_F(SystemDiskTest, CurrentDirectoryAndSubfolderIgnoringCase) {
  EXPECT_EQ(fs::equivalent(Wide(disk.CurrentDirectory()), scratch.path()), true);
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

// A read-only open reads and refuses writes; two names of one file (a
// hard link, another spelling) have one identity, two files two.
TEST_F(SystemDiskTest, ReadOnlyOpenAndIdentity) {
  Write("A.BGL", "abc");
  Write("B.BGL", "abc");
  auto file = disk.OpenBinaryReadOnly("A.BGL");
  uint8_t out[3];
  EXPECT_EQ(file->ReadAt(0, out, 3), 3u);
  EXPECT_EQ(file->Length(), 3);
  const uint8_t zero = 0;
  EXPECT_EQ(FailureOf([&] { file->WriteAt(0, &zero, 1); }).rfind("cannot write A.BGL: ", 0), 0u);
  EXPECT_EQ(Read("A.BGL"), "abc");
  fs::create_hard_link("A.BGL", "LINK.BGL");
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity("LINK.BGL"));
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity("a.bgl"));
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity(disk.CurrentDirectory() + "\\A.BGL"));
  EXPECT_NE(disk.Identity("A.BGL"), disk.Identity("B.BGL"));
  EXPECT_EQ(FailureOf([&] { disk.Identity("MISSING.BGL"); }).rfind("cannot stat MISSING.BGL: ", 0),
            0u);
}

// A disk rooted in a folder works inside it, whatever the current folder.
TEST_F(SystemDiskTest, RootedDiskWorksInsideItsFolder) {
  fs::create_directory("Inner");
  std::ofstream(scratch.path() / "Inner" / "A.ZNL", std::ios::binary) << "line\r\n";
  std::ofstream(scratch.path() / "Inner" / "A.BGL", std::ios::binary) << "bgl";
  fs::create_directory(scratch.path() / "Inner" / "Scenery");
  Write("OUTSIDE.BGL", "x");
  for (const std::string& root : {std::string("Inner"), (scratch.path() / "Inner").string(),
                                  (scratch.path() / "Inner").string() + "\\"}) {
    SCOPED_TRACE(root);
    SystemDisk rooted(root);
    EXPECT_TRUE(fs::equivalent(Wide(rooted.CurrentDirectory()), scratch.path() / "Inner"));
    EXPECT_NE(rooted.CurrentDirectory().back(), '\\');
    EXPECT_EQ(rooted.Search("", "*.BGL"), Names{"A.BGL"});
    EXPECT_EQ(rooted.FindSubdirectories("SCENERY"), Names{"Scenery"});
    std::string line;
    ASSERT_TRUE(rooted.OpenText("A.ZNL")->ReadLine(line));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(rooted.OpenBinary("A.BGL")->Length(), 3);
    // An absolute path is taken as it is.
    EXPECT_EQ(rooted.OpenBinary(disk.CurrentDirectory() + "\\OUTSIDE.BGL")->Length(), 1);
  }
  Write("FILE", "x");
  for (const char* root : {"NO-SUCH-FOLDER", "FILE"}) {
    const std::string failure = FailureOf([&] { SystemDisk(root).CurrentDirectory(); });
    EXPECT_EQ(failure.rfind("cannot open folder " + std::string(root) + ": ", 0), 0u) << failure;
  }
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
