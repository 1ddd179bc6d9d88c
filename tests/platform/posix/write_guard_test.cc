#include "platform/write_guard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/posix/terminal.h"

namespace zw {
namespace {

// In a child with the companions' signal handling: a signal that would end
// the program while a write guard is held ends it only once the guard ends,
// by that signal; what the guarded work did is done whole.
TEST(WriteGuardTest, AnEndSignalWaitsForTheGuardedWork) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      SetUpReportOutput(false);
      {
        const WriteGuard guard;
        raise(sig);
        (void)!write(pipe_ends[1], "inside", 6);
      }
      (void)!write(pipe_ends[1], "after", 5);
      _exit(0);
    }
    close(pipe_ends[1]);
    std::string got;
    char buffer[32];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(got, "inside");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
  }
}

}  // namespace
}  // namespace zw
