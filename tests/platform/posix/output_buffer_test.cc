#include "platform/posix/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace zw {
namespace {

// Standard output sent to a scratch file for the length of a test.
class PosixOutputBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zonewipe-stdout-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    path_ = pattern;
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  void TearDown() override {
    output_buffer::Flush();
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    unlink(path_.c_str());
  }
  std::string Written() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

TEST_F(PosixOutputBufferTest, KeepsBytesUntilFlushedAndPassesItsCapacityInOrder) {
  output_buffer::Append("abc");
  EXPECT_EQ(Written(), "");
  std::string expected = "abc";
  // Pieces that do not divide the capacity: some straddle a full buffer.
  for (int i = 0; expected.size() < 3 * output_buffer::kCapacity; ++i) {
    const std::string piece = std::to_string(i) + ";";
    output_buffer::Append(piece);
    expected += piece;
  }
  EXPECT_GE(Written().size(), 2 * output_buffer::kCapacity);
  output_buffer::Flush();
  EXPECT_EQ(Written(), expected);
}

// The path a signal handler takes: what is buffered goes out once.
TEST_F(PosixOutputBufferTest, WriteOutEmptiesTheBuffer) {
  output_buffer::Append("report");
  output_buffer::WriteOut();
  EXPECT_EQ(Written(), "report");
  output_buffer::Flush();
  output_buffer::Append("!");
  output_buffer::Flush();
  EXPECT_EQ(Written(), "report!");
}

volatile sig_atomic_t g_raised = -1;

void RecordRaised(int) { g_raised = 1; }

// A signal held back while main code was inside the buffer is raised as
// soon as main code leaves it, not before.
TEST_F(PosixOutputBufferTest, HeldSignalIsRaisedOnLeaving) {
  struct sigaction sa {}, old {};
  sa.sa_handler = RecordRaised;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR2, &sa, &old), 0);
  g_raised = -1;
  output_buffer::HoldBack(SIGUSR2);
  EXPECT_EQ(g_raised, -1);
  output_buffer::Append("x");
  EXPECT_EQ(g_raised, 1);
  g_raised = -1;
  output_buffer::Append("y");
  EXPECT_EQ(g_raised, -1) << "raised twice";
  sigaction(SIGUSR2, &old, nullptr);
}

}  // namespace
}  // namespace zw
