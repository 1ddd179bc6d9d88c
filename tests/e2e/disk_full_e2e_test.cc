// A full file system under a sparse scenery file, for real: a small tmpfs
// mounted over the scratch folder (as root; skipped where the mount is
// refused) and filled to its last page. A.BGL's first page is written, its
// second one a hole, and two texture cells in the zone lie at the end of
// the first page, the column field of the second one straddling the hole:
// the run holds both in one write, which the full disk cannot make. The run
// ends with the failure on standard error, both cells untouched, and the
// journal made before the run finds them so.
#include <errno.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "scenery_builder/scenery_builder.h"

namespace zw::e2e {
namespace {

constexpr int64_t kPage = 4096;

// A tmpfs of `size` bytes over `dir` while it lives; `refused` says why
// the mount could not be made.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& dir, const std::string& size) : dir_(dir) {
    const std::string options = "size=" + size + ",mode=0755";
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      refused_ = std::strerror(errno);
  }
  ~TmpfsMount() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refused() const { return refused_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string refused_;
};

// A scenery file whose two level-2 cells of row 75 (columns 11 and 12, at
// 47°N 8.1°E and 8.8°E) end its first page: the second cell's column
// field is the page's last byte and the first byte of the next.
std::string CellsAtThePageEnd() {
  auto build = [](int pad, size_t& column_end) {
    SceneryBuilder b;
    b.AddComBlock(pad);
    b.AddTexCell(2, 75, 11);
    const auto second = b.AddTexCell(2, 75, 12);
    std::vector<uint8_t> bytes = b.Build();
    column_end = b.Offset(second) + 3;
    return std::string(bytes.begin(), bytes.end());
  };
  size_t column_end = 0;
  build(100, column_end);
  const int pad = 100 + static_cast<int>(kPage + 1) - static_cast<int>(column_end);
  const std::string bgl = build(pad, column_end);
  if (column_end != kPage + 1) throw std::runtime_error("the cell is not at the page end");
  return bgl.substr(0, kPage);
}

// Where `after` differs from `before` (offset: before -> after), the first
// few places; empty when they are equal.
std::string Differences(const std::string& after, const std::string& before) {
  std::string text;
  if (after.size() != before.size())
    text = "length " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) + "; ";
  int shown = 0;
  for (size_t i = 0; i < std::min(after.size(), before.size()) && shown < 8; ++i) {
    if (after[i] == before[i]) continue;
    text += std::to_string(i) + ": " + std::to_string(static_cast<uint8_t>(before[i])) + " -> " +
            std::to_string(static_cast<uint8_t>(after[i])) + "; ";
    ++shown;
  }
  return text;
}

// Fills the file system that holds `dir` to its last page.
void Fill(const std::string& dir) {
  const int fd = open((dir + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::vector<char> page(kPage, 'f');
  while (write(fd, page.data(), page.size()) > 0) {
  }
  EXPECT_EQ(errno, ENOSPC);
  close(fd);
}

TEST(DiskFullE2E, AHeldWriteIntoAHoleLeavesEveryCellWhole) {
  struct Case {
    const char* name;
    // Blocks kept past the end of the file, which make up for the hole in
    // its block count: the write is then not given its blocks ahead (as
    // the Linux build gives them to a file with holes) but made up to the
    // hole, and what it wrote is put back. (The Windows build under wine
    // takes that way in both cases.)
    int64_t keptPastTheEnd;
  } cases[] = {{"a file with a hole", 0}, {"a hole its block count hides", 2 * kPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    TmpfsMount tmpfs(scratch.dir(), "64k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs was refused: " << tmpfs.refused();
    const std::string first_page = CellsAtThePageEnd();
    scratch.WriteFile("A.BGL", first_page);
    ASSERT_EQ(truncate(scratch.Path("A.BGL").c_str(), 2 * kPage), 0);
    if (c.keptPastTheEnd > 0) {
      const int fd = open(scratch.Path("A.BGL").c_str(), O_RDWR);
      ASSERT_EQ(fallocate(fd, FALLOC_FL_KEEP_SIZE, 2 * kPage, c.keptPastTheEnd), 0);
      close(fd);
    }
    struct stat st;
    ASSERT_EQ(stat(scratch.Path("A.BGL").c_str(), &st), 0);
    EXPECT_EQ(st.st_blocks * 512 < st.st_size, c.keptPastTheEnd == 0);
    const std::string before = scratch.ReadFile("A.BGL");
    ASSERT_TRUE(before == first_page + std::string(kPage, '\0'));
    scratch.WriteZoneList("AREA.ZNL", {"A N46 E007 N48 E009 TEX"});
    const std::string journal = scratch.control_dir() + "/undo.jsonl";
    const ProcessResult preview = RunProcess(
        {ZONEWIPE_PREVIEW_BINARY, "--journal", journal, scratch.dir()}, scratch.dir(), std::nullopt);
    ASSERT_EQ(preview.exit_code, 0) << preview.err;
    Fill(scratch.dir());

    const ProcessResult r = RunZonewipe(scratch, {"/E"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    // The reason in the system's words (wine's are Windows' own).
    EXPECT_EQ(r.err.rfind("zonewipe: cannot write A.BGL: ", 0), 0u) << r.err;
    EXPECT_EQ(SplitLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.out.find("A.BGL        - \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Thanks for using ZONEWIPE"), std::string::npos) << r.out;
    EXPECT_EQ(Differences(scratch.ReadFile("A.BGL"), before), "");

    const ProcessResult restore =
        RunProcess({ZONEWIPE_RESTORE_BINARY, journal}, scratch.dir(), std::nullopt);
    EXPECT_EQ(restore.exit_code, 0) << restore.out << restore.err;
    EXPECT_NE(restore.out.find("A.BGL: 0 restored, 2 untouched, 0 changed; the file matches its "
                               "hash from before the run"),
              std::string::npos)
        << restore.out;
  }
}

}  // namespace
}  // namespace zw::e2e
