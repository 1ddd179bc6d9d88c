// A scenery file whose size another program changes while zonewipe has it
// open: the built binary is stopped right after its first read of the file,
// the file is changed, and the run goes on. Its next write must not land:
// the run ends through the failure path naming the file, and a shortened
// file stays short.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness.h"

namespace zw::e2e {
namespace {

TEST(SizeChangeE2E, AWriteAfterAnotherProgramChangedTheSizeEndsTheRun) {
  const std::string a = NdbBgl(3);  // 256 bytes; the first record at 128
  struct Case {
    const char* name;
    std::string changed;  // A.BGL as the other program leaves it
  } cases[] = {
      {"cut inside the first record", a.substr(0, 140)},
      {"cut before the last record", a.substr(0, NdbRecordOffset(2))},
      {"grown by appending", a + std::string(40, '\x7f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    scratch.WriteFile("A.BGL", a);
    scratch.WriteZoneList("A.ZNL", {"A N47 E008 10 NDB", "A N47 E008 10 NDB"});
    const StoppedRunResult run =
        RunZonewipeStoppedAtFirstRead(scratch, [&] { scratch.WriteFile("A.BGL", c.changed); });
    ASSERT_TRUE(run.stopped);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "zonewipe: cannot write A.BGL: changed size while being edited\n");
    const std::string after = scratch.ReadFile("A.BGL");
    EXPECT_EQ(after.size(), c.changed.size());
    EXPECT_TRUE(after == c.changed) << "the file's bytes changed";
    EXPECT_EQ(run.out.find("objects deleted"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Thanks for using ZONEWIPE"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace zw::e2e
