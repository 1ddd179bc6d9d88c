// A scenery file whose size another program changes while zonewipe has it
// open: the built binary is stopped right after its first read of the file
// (a preloaded shim stops it), the file is changed, and the run goes on. Its
// next write must not land: the run ends through the failure path naming the
// file, and a shortened file stays short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "harness.h"

namespace zw::e2e {
namespace {

struct StoppedRun {
  bool stopped = false;  // the process stopped itself at its first read
  int exit_code = -1;
  std::string out, err;
};

// zonewipe /E in scratch.dir() with the shim preloaded; `while_stopped` runs
// while the process is stopped, then it goes on to its end.
StoppedRun RunStoppedAtFirstRead(const Scratch& scratch,
                                 const std::function<void()>& while_stopped) {
  const std::string out_path = scratch.control_dir() + "/out";
  const std::string err_path = scratch.control_dir() + "/err";
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(scratch.dir().c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("LD_PRELOAD", STOP_AFTER_FIRST_READ, 1);
    // A sanitizer runtime would otherwise refuse to come after the shim.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    execl(ZonewipeBinary(), ZonewipeBinary(), "/E", static_cast<char*>(nullptr));
    _exit(127);
  }
  StoppedRun run;
  int status = 0;
  if (waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) {
    run.stopped = true;
    while_stopped();
    kill(pid, SIGCONT);
    waitpid(pid, &status, 0);
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.out = read(out_path);
  run.err = read(err_path);
  return run;
}

TEST(SizeChangeE2E, AWriteAfterAnotherProgramChangedTheSizeEndsTheRun) {
  const std::string a = NdbBgl(3);  // 256 bytes; the first record at 128
  struct Case {
    const char* name;
    std::function<std::string()> changed;  // A.BGL as the other program leaves it
  } cases[] = {
      {"cut inside the first record", [&] { return a.substr(0, 140); }},
      {"cut before the last record", [&] { return a.substr(0, NdbRecordOffset(2)); }},
      {"grown by appending", [&] { return a + std::string(40, '\x7f'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    scratch.WriteFile("A.BGL", a);
    scratch.WriteZoneList("A.ZNL", {"A N47 E008 10 NDB", "A N47 E008 10 NDB"});
    const std::string changed = c.changed();
    const StoppedRun run =
        RunStoppedAtFirstRead(scratch, [&] { scratch.WriteFile("A.BGL", changed); });
    ASSERT_TRUE(run.stopped);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "zonewipe: cannot write A.BGL: changed size while being edited\n");
    EXPECT_EQ(scratch.ReadFile("A.BGL"), changed);
    EXPECT_EQ(run.out.find("objects deleted"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Thanks for using ZONEWIPE"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace zw::e2e
