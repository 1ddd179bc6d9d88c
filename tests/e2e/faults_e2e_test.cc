// I/O faults of the built binary: a file that cannot be opened or read ends
// the run through the failure path (one line on standard error naming the
// file and the reason, status 1, terminal restored, earlier edits kept);
// scenery files too short to hold a header are walked and left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "golden.h"
#include "harness.h"

namespace zw::e2e {
namespace {

// The file with its COM pointer (header offset 74) set to `pointer`; a
// negative one puts the COM walk's first read before the start of the file.
std::string WithComPointer(std::string bgl, int32_t pointer) {
  for (size_t k = 0; k < 4; ++k)
    bgl[74 + k] = static_cast<char>((static_cast<uint32_t>(pointer) >> (8 * k)) & 0xFF);
  return bgl;
}

// On a terminal, as the unprivileged user: A.BGL is edited first, then the
// run meets the faulty file. A.BGL keeps its edit, the faulty file is
// unchanged, nothing after the fault runs.
TEST(FaultE2E, FailureAfterAnEditEndsThroughTheFailurePath) {
  ZW_REQUIRE_TMUX();
  const std::optional<std::vector<std::string>> prefix = UnprivilegedPrefix();
  if (!prefix) GTEST_SKIP() << "needs setpriv to drop root";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> zone_lists;
    std::string faulty;       // the file the message names
    unsigned faulty_mode;     // its permissions
    std::string faulty_bytes; // its contents (for a scenery file)
    const char* reason;
    const char* never_shown;  // what follows the fault
  } cases[] = {
      {"read-only scenery file",
       {{"AREA.ZNL", {"* N47 E008 10 NDB", "A N47 E008 10 NDB"}}},
       "B.BGL", 0444, NdbBgl(2), "Permission denied", "File(s): A "},
      {"unreadable second zone list",
       {{"A.ZNL", {"a N47 E008 10 NDB"}}, {"B.ZNL", {"* N47 E008 10 NDB"}}},
       "B.ZNL", 0000, "", "Permission denied", "File(s): * "},
      {"read before the start of a scenery file",
       {{"AREA.ZNL", {"* N47 E008 10 COM NDB", "A N47 E008 10 NDB"}}},
       "B.BGL", 0666, WithComPointer(NdbBgl(2), -5), "before the start of the file",
       "File(s): A "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    const std::string a = NdbBgl(3);
    scratch.WriteFile("A.BGL", a);
    scratch.Chmod("A.BGL", 0666);
    for (const auto& [name, lines] : c.zone_lists) {
      scratch.WriteZoneList(name, lines);
      scratch.Chmod(name, 0644);
    }
    if (!c.faulty_bytes.empty()) scratch.WriteFile(c.faulty, c.faulty_bytes);
    scratch.Chmod(c.faulty, c.faulty_mode);

    TmuxOptions options;
    options.prefix = *prefix;
    options.end_marker = true;
    TmuxSession tmux(scratch, {"/E"}, options);
    ASSERT_TRUE(tmux.started());
    EXPECT_TRUE(EndedAndTerminalRestored(tmux, 1));

    const std::vector<std::string> err = SplitLines(tmux.Stderr());
    ASSERT_EQ(err.size(), 1u) << tmux.Stderr();
    EXPECT_EQ(err[0].rfind("zonewipe: cannot ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.faulty), std::string::npos) << err[0];
    EXPECT_NE(err[0].find(c.reason), std::string::npos) << err[0];

    const std::vector<std::string> lines = tmux.AllLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "A.BGL        -  3 objects deleted"),
              lines.end())
        << tmux.Capture(false, true);
    EXPECT_FALSE(tmux.WaitForText("Thanks for using ZONEWIPE", 1, milliseconds(0)));
    // The run stopped at the fault.
    EXPECT_FALSE(tmux.WaitForText(c.never_shown, 1, milliseconds(0)));

    int disabled = 0;
    EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("A.BGL"), a, 3, &disabled));
    EXPECT_EQ(disabled, 3);
    if (!c.faulty_bytes.empty()) {
      EXPECT_EQ(scratch.ReadFile(c.faulty), c.faulty_bytes);
    }
  }
}

// Under a file size limit (ulimit -f) that ends inside a record of B.BGL:
// the write across it fails whole with EFBIG and the failure path names the
// file. B's records lie next to each other, so they are disabled with one
// write, and that write would cross the limit: all of them stay untouched.
TEST(FaultE2E, WriteAcrossTheFileSizeLimit) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "needs prlimit";
  constexpr int kRecords = 40, kCut = 25;
  const size_t limit = NdbRecordOffset(kCut) + 6;  // inside the position fields
  Scratch scratch;
  const std::string a = NdbBgl(3), b = NdbBgl(kRecords);
  scratch.WriteFile("A.BGL", a);
  scratch.WriteFile("B.BGL", b);
  scratch.WriteZoneList("AREA.ZNL", {"* N47 E008 10 NDB"});
  const ProcessResult r = RunZonewipe(
      scratch, {"/E"}, std::nullopt, {"/usr/bin/prlimit", "--fsize=" + std::to_string(limit), "--"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.term_signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "zonewipe: cannot write B.BGL: File too large\n");
  EXPECT_NE(r.out.find("A.BGL        -  3 objects deleted\nB.BGL        - \n"), std::string::npos)
      << r.out;
  int disabled = 0;
  EXPECT_TRUE(NdbRecordsWholeOrUntouched(scratch.ReadFile("B.BGL"), b, kRecords, &disabled));
  EXPECT_EQ(disabled, 0);
}

// Files of 0 and 3 bytes hold no header: every pointer reads as zero, every
// walk ends at once and nothing is written.
TEST(FaultE2E, SceneryFilesShorterThanTheHeader) {
  Scratch scratch;
  scratch.WriteFile("Z0.BGL", "");
  scratch.WriteFile("Z3.BGL", "\xff\xff\xff");
  scratch.WriteZoneList("A.ZNL", {"z* N47 E008 10 COM SCE NDB IMO VOR ILS TEX AIR"});
  const ProcessResult r = RunZonewipe(scratch, {"/E"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string tail =
      "processing...\n"
      "\n"
      "Z0.BGL       -  no objects found\n"
      "Z3.BGL       -  no objects found\n"
      "No objects deleted\n" +
      std::string(kRunEndTranscript);
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  EXPECT_EQ(scratch.ReadFile("Z0.BGL"), "");
  EXPECT_EQ(scratch.ReadFile("Z3.BGL"), "\xff\xff\xff");
}

}  // namespace
}  // namespace zw::e2e
