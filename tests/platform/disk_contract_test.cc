// One table of cases, run on the real disk (a scratch folder as its root)
// and on the memory disk the other tests stand on: where the two differ, a
// test on the memory disk says nothing about the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/platform_error.h"
#include "platform/system_disk.h"
#include "support/memory_disk.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

using Files = std::map<std::string, std::string>;  // "NAME" or "FOLDER/NAME": bytes
using Lines = std::vector<std::string>;

// A disk holding `files`, by one of the two kinds.
class DiskMaker {
 public:
  virtual ~DiskMaker() = default;
  virtual Disk& Make(const Files& files) = 0;
};

class RealDiskMaker final : public DiskMaker {
 public:
  Disk& Make(const Files& files) override {
    for (const auto& [name, bytes] : files) {
      const std::filesystem::path path = scratch_.path() / name;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << bytes;
    }
    disk_ = std::make_unique<SystemDisk>(scratch_.str());
    return *disk_;
  }

 private:
  ScratchDir scratch_{"zonewipe-contract"};
  std::unique_ptr<SystemDisk> disk_;
};

class MemoryDiskMaker final : public DiskMaker {
 public:
  Disk& Make(const Files& files) override {
    disk_.files = files;
    return disk_;
  }

 private:
  MemoryDisk disk_;
};

struct Kind {
  const char* name;
  std::function<std::unique_ptr<DiskMaker>()> make;
};

class DiskContract : public ::testing::TestWithParam<Kind> {
 protected:
  Disk& With(const Files& files) { return maker_->Make(files); }

 private:
  std::unique_ptr<DiskMaker> maker_ = GetParam().make();
};

Lines LinesOf(Disk& disk, const std::string& name) {
  Lines lines;
  std::unique_ptr<TextFile> file = disk.OpenText(name);
  std::string line;
  while (file->ReadLine(line)) lines.push_back(line);
  return lines;
}

TEST_P(DiskContract, SearchesMatchIgnoringCaseInUpperCaseNameOrder) {
  const Files files = {{"b.bgl", ""},        {"A.BGL", ""},          {"c.txt", ""},
                       {"AB.BGL", ""},       {"Scenery/D.BGL", ""},  {"Scenery/e.Bgl", ""},
                       {"scen/X.BGL", ""}};
  struct Case {
    const char* folder;
    const char* pattern;
    Lines found;
  } cases[] = {
      {"", "*.BGL", {"A.BGL", "AB.BGL", "b.bgl"}},
      {"", "?.bgl", {"A.BGL", "b.bgl"}},
      {"", "*", {"A.BGL", "AB.BGL", "b.bgl", "c.txt"}},
      {"", "Scenery/*.BGL", {}},
      {"", "..\\*.BGL", {}},
      {"Scenery", "*.bgl", {"D.BGL", "e.Bgl"}},
  };
  Disk& disk = With(files);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.pattern);
    EXPECT_EQ(disk.Search(c.folder, c.pattern), c.found);
  }
  EXPECT_EQ(disk.FindSubdirectories("SCENERY"), Lines{"Scenery"});
  EXPECT_TRUE(disk.FindSubdirectories("none").empty());
}

// A line ends at LF; a CR before it, or a lone CR at the end of the file,
// is not part of the line; a last line without a line end counts.
TEST_P(DiskContract, TextLinesEndAtLfWithoutTheirCr) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"UNIX.ZNL", "one\ntwo\n", {"one", "two"}},
      {"DOS.ZNL", "one\r\ntwo\r\n", {"one", "two"}},
      {"MIXED.ZNL", "one\r\ntwo\n\r\nlast", {"one", "two", "", "last"}},
      {"LONECR.ZNL", "one\nlast\r", {"one", "last"}},
      {"INNERCR.ZNL", "a\rb\n", {"a\rb"}},
      {"EMPTY.ZNL", "", {}},
      {"BLANK.ZNL", "\n", {""}},
  };
  Files files;
  for (const Case& c : cases) files[c.name] = c.bytes;
  Disk& disk = With(files);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesOf(disk, c.name), c.lines);
  }
}

// Reads past the end read as zero; a write lands only inside the file.
TEST_P(DiskContract, ReadsAndWritesStayInsideTheFile) {
  struct Case {
    const char* name;
    int64_t offset;
    std::string data;
    std::string after;
  } cases[] = {
      {"inside", 2, "ab", "01ab456789"},
      {"across the end", 8, "abcd", "01234567ab"},
      {"past the end", 12, "ab", "0123456789"},
      {"before the start", -1, "ab", "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Disk& disk = With({{"A.BGL", "0123456789"}});
    {
      std::unique_ptr<BinaryFile> file = disk.OpenBinary("A.BGL");
      file->WriteAt(c.offset, reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size());
      EXPECT_EQ(file->Length(), 10);
    }
    std::unique_ptr<BinaryFile> file = disk.OpenBinary("A.BGL");
    uint8_t bytes[14];
    EXPECT_EQ(file->ReadAt(0, bytes, sizeof bytes), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 10), c.after);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 10, 4), std::string(4, '\0'));
  }
}

TEST_P(DiskContract, MissingFilesFailToOpen) {
  Disk& disk = With({{"A.BGL", "x"}});
  EXPECT_THROW(disk.OpenText("NONE.ZNL"), PlatformError);
  EXPECT_THROW(disk.OpenBinary("NONE.BGL"), PlatformError);
  EXPECT_THROW(disk.OpenBinaryReadOnly("NONE.BGL"), PlatformError);
  EXPECT_EQ(disk.Identity("A.BGL"), disk.Identity("A.BGL"));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, DiskContract,
    ::testing::Values(Kind{"RealDisk", [] { return std::make_unique<RealDiskMaker>(); }},
                      Kind{"MemoryDisk", [] { return std::make_unique<MemoryDiskMaker>(); }}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zw
