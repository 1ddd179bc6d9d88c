// A large scenery file is read through a mapping. When a page of it cannot
// be read while mapped (another program cut the file short, or the disk
// fails), the run ends through the failure path naming the file, with the
// terminal restored and exit status 1, and writes nothing more to the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "harness.h"

namespace zw::e2e {
namespace {

constexpr size_t kLength = 1 << 20;
// The NDB section's first record ends where the page that holds the file's
// middle byte begins: the next record lies on that page.
constexpr size_t kSection = kLength / 2 - kNdbRecordSize;

// A 1 MiB file whose NDB section (three records inside the zone) starts at
// kSection, zero bytes elsewhere.
std::string LargeNdbBgl() {
  const std::string small = NdbBgl(3);
  std::string bytes(kLength, '\0');
  bytes.replace(0, NdbRecordOffset(0), small, 0, NdbRecordOffset(0));
  bytes.replace(kSection, small.size() - NdbRecordOffset(0), small, NdbRecordOffset(0));
  for (size_t k = 0; k < 4; ++k) bytes[78 + k] = static_cast<char>((kSection >> (8 * k)) & 0xFF);
  return bytes;
}

const char kMessage[] =
    "zonewipe: cannot read A.BGL: it changed size or could not be read while mapped\n";

// Cut short by another program while the run is stopped right after the
// file was mapped: the file stays as short as it was left.
TEST(MappedReadE2E, AFileCutShortWhileMappedEndsTheRun) {
  Scratch scratch;
  const std::string a = LargeNdbBgl();
  scratch.WriteFile("A.BGL", a);
  scratch.WriteZoneList("A.ZNL", {"A N47 E008 10 NDB"});
  const StoppedRunResult run = RunZonewipeStoppedAtFirstRead(scratch, [&] {
    ASSERT_EQ(truncate((scratch.dir() + "/A.BGL").c_str(), kLength / 2), 0);
  });
  ASSERT_TRUE(run.stopped);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, kMessage);
  EXPECT_EQ(scratch.ReadFile("A.BGL"), a.substr(0, kLength / 2));
  EXPECT_EQ(run.out.find("objects deleted"), std::string::npos) << run.out;
}

// A page that cannot be read, the file's size unchanged (a preloaded shim
// maps an unreadable page over the middle of every file mapping): in a
// terminal, the run ends with the terminal's mode and colours restored;
// the file is left as it was.
TEST(MappedReadE2E, AnUnreadablePageEndsTheRunWithTheTerminalRestored) {
  ZW_REQUIRE_TMUX();
  Scratch scratch;
  const std::string a = LargeNdbBgl();
  scratch.WriteFile("A.BGL", a);
  scratch.WriteZoneList("A.ZNL", {"A N47 E008 10 NDB"});
  TmuxOptions options;
  options.prefix = {"env", std::string("LD_PRELOAD=") + UNREADABLE_MAPPED_PAGE,
                    "ASAN_OPTIONS=verify_asan_link_order=0"};
  options.end_marker = true;
  TmuxSession tmux(scratch, {"/E"}, options);
  ASSERT_TRUE(tmux.started());
  EXPECT_TRUE(EndedAndTerminalRestored(tmux, 1));
  EXPECT_EQ(tmux.Stderr(), kMessage);
  EXPECT_TRUE(tmux.WaitForText("A.BGL", 1, milliseconds(0))) << tmux.Capture(false, true);
  EXPECT_FALSE(tmux.WaitForText("objects deleted", 1, milliseconds(0)));
  EXPECT_TRUE(scratch.ReadFile("A.BGL") == a) << "the file's bytes changed";
}

}  // namespace
}  // namespace zw::e2e
