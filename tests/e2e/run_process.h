// Runs a program for a test: in a pipe (standard input from a string,
// output captured), stopped at its first read, or on a terminal of its own.
#ifndef ZONEWIPE_TESTS_E2E_RUN_PROCESS_H_
#define ZONEWIPE_TESTS_E2E_RUN_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scratch.h"

namespace zw::e2e {

using std::chrono::milliseconds;

inline constexpr milliseconds kProcessTimeout{20000};

// The binary under test: this build's, or the command named by
// $ZW_E2E_ZONEWIPE (the Windows build under wine).
const char* ZonewipeBinary();

struct ProcessResult {
  std::string out;
  std::string err;
  int exit_code = -1;    // -1 when the process did not exit normally
  int term_signal = 0;   // the signal that ended it, if any
  bool timed_out = false;
};

// Runs argv[0] (looked up in PATH) in `cwd`, standard input from `input`
// (nullopt: /dev/null), standard output and error captured. Killed after
// `timeout`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::optional<std::string>& input,
                         milliseconds timeout = kProcessTimeout);

// zonewipe with `args` in scratch.dir(). `prefix` goes in front of the
// binary (for example a command that changes the user).
ProcessResult RunZonewipe(const Scratch& scratch, const std::vector<std::string>& args,
                          const std::optional<std::string>& input = std::nullopt,
                          const std::vector<std::string>& prefix = {});

// zonewipe /E in scratch.dir() (standard input /dev/null), stopped by a
// preloaded shim right after its first positioned read (the first scenery
// file open, its first bytes read, nothing written yet): `while_stopped`
// runs while it is stopped, then it goes on to its end. `stopped` is false
// when it never stopped.
struct StoppedRunResult {
  bool stopped = false;
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out, err;
};
StoppedRunResult RunZonewipeStoppedAtFirstRead(const Scratch& scratch,
                                               const std::function<void()>& while_stopped);
// The same for any program: `argv` (argv[0] the binary) started in the
// scratch folder; `pid` is the stopped process, for while_stopped to signal.
// `also_preload` names a further library to preload.
StoppedRunResult RunStoppedAtFirstRead(const Scratch& scratch, const std::vector<std::string>& argv,
                                       const std::function<void(pid_t pid)>& while_stopped,
                                       const std::string& also_preload = "");

// `command` (a shell command line) on a terminal of its own (script's), in
// `cwd`, with NO_COLOR unset (`no_color` null) or set to `no_color`.
ProcessResult RunOnTerminal(const std::string& command, const std::string& cwd,
                            const char* no_color);

// The NO_COLOR settings a colour test goes through, and whether a program
// on a terminal colours under each.
struct NoColorCase {
  const char* noColor;  // nullptr: unset
  bool coloured;
};
inline constexpr NoColorCase kNoColorCases[] = {{nullptr, true}, {"", true}, {"1", false}};

// Where the tests run as root (for whom file permissions deny nothing): the
// command that runs the program as the unprivileged user 65534 instead.
// Empty when not root; nullopt when root and setpriv is missing.
std::optional<std::vector<std::string>> UnprivilegedPrefix();

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_RUN_PROCESS_H_
