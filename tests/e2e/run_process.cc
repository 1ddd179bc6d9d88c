/*
 * Starts child processes with fork and exec and collects what they print and how they end.
 * RunProcess feeds and drains pipes in one poll loop under a deadline; RunZonewipe and
 * RunOnTerminal only build an argument list for it. RunStoppedAtFirstRead goes another way: its
 * child writes to files in the control folder, so nothing has to drain a pipe while the child is
 * stopped, and waitpid reports the stop. A child that cannot get as far as its program reports
 * that by exit code 126 or 127.
 */
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "errno_failure.h"

namespace zw::e2e {

namespace {

// `argv` as exec's null-ended array (pointing into the strings of `argv`).
std::vector<char*> ExecArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

const char* ZonewipeBinary() {
  const char* other = std::getenv("ZW_E2E_ZONEWIPE");
  // An empty ZW_E2E_ZONEWIPE counts as unset.
  return other && *other ? other : ZONEWIPE_BINARY;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::optional<std::string>& input, milliseconds timeout) {
  // A child that exits before reading all its input must not kill us.
  signal(SIGPIPE, SIG_IGN);

  // The -1 pair stands for an input pipe that was never made; the child's close loop skips it.
  int in_pipe[2] = {-1, -1}, out_pipe[2], err_pipe[2];
  if (input && pipe(in_pipe) != 0) Fail("pipe");
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) Fail("pipe");

  std::vector<char*> args = ExecArgs(argv);

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // The child leads a process group numbered by its own pid, so kill(-pid) at the deadline also
    // reaches programs it started that stayed in the group.
    setpgid(0, 0);
    // An ignored signal stays ignored across exec; without this the program would get EPIPE from
    // write instead of ending by SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    int in_fd = input ? in_pipe[0] : open("/dev/null", O_RDONLY);
    dup2(in_fd, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // A program that kept in_pipe[1] open would never see the end of its own standard input.
    // Descriptors 0 to 2 are spared because they are the standard streams by now.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd > STDERR_FILENO) close(fd);
    if (!input && in_fd > STDERR_FILENO) close(in_fd);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  setpgid(pid, pid);
  // While the parent held these write ends, read would never return 0 and the loop would run until
  // the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  int in_fd = -1;
  if (input) {
    close(in_pipe[0]);
    in_fd = in_pipe[1];
    // A blocking write larger than the pipe's free space could hang here while the child waits for
    // its output to be read.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    if (input->empty()) {
      close(in_fd);
      in_fd = -1;
    }
  }

  ProcessResult result;
  size_t written = 0;
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Ends when both output pipes reach end of file, not when the child exits: a descendant that
  // keeps one open holds the loop until the deadline. A poll that times out leaves every revents
  // at 0, and the next round finds the time used up.
  while (out_fd >= 0 || err_fd >= 0) {
    const auto left = std::chrono::duration_cast<milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(-pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    const int r = poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count()));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t w = write(in_fd, input->data() + written, input->size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // A lasting error such as EPIPE means nobody reads the input any more. Counting it all as
        // written closes the pipe, and the output is still collected.
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = input->size();
        if (written >= input->size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[4096];
      const ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == out_fd ? result.out : result.err).append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  for (int fd : {in_fd, out_fd, err_fd})
    if (fd >= 0) close(fd);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  return result;
}

ProcessResult RunZonewipe(const Scratch& scratch, const std::vector<std::string>& args,
                          const std::optional<std::string>& input,
                          const std::vector<std::string>& prefix) {
  std::vector<std::string> argv = prefix;
  argv.push_back(ZonewipeBinary());
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, scratch.dir(), input);
}

StoppedRunResult RunZonewipeStoppedAtFirstRead(const Scratch& scratch,
                                               const std::function<void()>& while_stopped) {
  return RunStoppedAtFirstRead(scratch, {ZonewipeBinary(), "/E"},
                               [&](pid_t) { while_stopped(); });
}

StoppedRunResult RunStoppedAtFirstRead(const Scratch& scratch, const std::vector<std::string>& argv,
                                       const std::function<void(pid_t pid)>& while_stopped,
                                       const std::string& also_preload) {
  const std::string preload =
      also_preload.empty() ? STOP_AFTER_FIRST_READ : std::string(STOP_AFTER_FIRST_READ) + " " + also_preload;
  const std::string out_path = scratch.control_dir() + "/stopped.out";
  const std::string err_path = scratch.control_dir() + "/stopped.err";
  std::vector<char*> args = ExecArgs(argv);
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(scratch.dir().c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("LD_PRELOAD", preload.c_str(), 1);
    // A sanitizer runtime would otherwise refuse to come after the shim.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    // No PATH search here, and a relative argv[0] is resolved from the scratch folder, since chdir
    // came first.
    execv(args[0], args.data());
    _exit(127);
  }
  StoppedRunResult result;
  int status = 0;
  // WUNTRACED makes waitpid return for a stop as well as for an end. If the child ends without
  // stopping, status already holds its end and the callback is skipped.
  if (waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) {
    result.stopped = true;
    while_stopped(pid);
    kill(pid, SIGCONT);
    waitpid(pid, &status, 0);
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadWholeFile(out_path).value_or("");
  result.err = ReadWholeFile(err_path).value_or("");
  return result;
}

ProcessResult RunOnTerminal(const std::string& command, const std::string& cwd,
                            const char* no_color) {
  std::vector<std::string> argv = {"env", "-u", "NO_COLOR"};
  if (no_color) argv.push_back(std::string("NO_COLOR=") + no_color);
  // With no_color "" the line reads env -u NO_COLOR NO_COLOR= script ..., which leaves the
  // variable set but empty. The -e option passes on the command's exit status.
  argv.insert(argv.end(), {"script", "-qec", command, "/dev/null"});
  return RunProcess(argv, cwd, std::nullopt);
}

std::optional<std::vector<std::string>> UnprivilegedPrefix() {
  if (geteuid() != 0) return std::vector<std::string>{};
  if (access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                  "--clear-groups"};
}

}  // namespace zw::e2e
