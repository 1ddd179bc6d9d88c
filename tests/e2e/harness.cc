/*
 * Runs the program under test as a child process and collects what a test can check: output, exit
 * status or signal, file contents, terminal mode and the coloured screen. Scratch supplies a
 * working folder for the program and a control folder for the harness's own files. RunProcess
 * drives runs over pipes, while TmuxSession starts a shell script in a tmux pane and learns about
 * the run by polling the files that script writes and the captured pane. Captures with colours
 * become a Screen of cells, which the text and colour checks search. The control folder must
 * outlast the session, because ending the session still runs tmux there. The last part builds
 * small BGL images and checks edited ones byte by byte.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zw::e2e {

namespace fs = std::filesystem;

namespace {

// Reads errno itself, so it has to follow the failed call before another library call can change
// it.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Palette order <-> ANSI colour order (the mapping is its own inverse).
int AnsiToPalette(int ansi) {
  // The two orders differ in which bit is red and which is blue, so the map swaps bits 0 and 2:
  // ANSI 1 (red) becomes 4, ANSI 3 (yellow) becomes 6, and 0, 2, 5 and 7 stay as they are.
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7];
}

// `argv` as exec's null-ended array (pointing into the strings of `argv`).
std::vector<char*> ExecArgs(const std::vector<std::string>& argv) {
  // The pointers are valid only while the strings of `argv` live and stay unchanged. Callers build
  // the array before fork, so the child has nothing left to allocate for it.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// Decodes the length of the UTF-8 character starting with `lead`.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A continuation byte or an invalid lead counts as one byte, so callers stepping through the
  // text always advance. IsPlainText recognises such bytes by this length of 1 together with a
  // value of 0x80 or more.
  return 1;
}

// Cells (characters) in UTF-8 text.
size_t TrustedCells(std::string_view text) {
  size_t n = 0;
  // The last step may run past the end when the final character is cut short; the loop then simply
  // stops, having counted it once.
  for (size_t i = 0; i < text.size(); i += Utf8Length(static_cast<unsigned char>(text[i]))) ++n;
  return n;
}

// Updates the pen that ParseScreen copies into each following cell. Codes with no branch here,
// such as underline, leave the pen alone.
void ApplySgr(const std::vector<int>& params, Cell& pen) {
  for (size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 0) {
      pen = Cell{};
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 22) {
      pen.bold = false;
    } else if (p >= 30 && p <= 37) {
      pen.fg = AnsiToPalette(p - 30);
    } else if (p == 39) {
      pen.fg = kDefaultColor;
    } else if (p >= 40 && p <= 47) {
      pen.bg = AnsiToPalette(p - 40);
    } else if (p == 49) {
      pen.bg = kDefaultColor;
    } else if (p >= 90 && p <= 97) {
      // Bright colours are palette entries 8 to 15: code 91 gives 8 + AnsiToPalette(1) = 12.
      pen.fg = 8 + AnsiToPalette(p - 90);
    } else if (p >= 100 && p <= 107) {
      pen.bg = 8 + AnsiToPalette(p - 100);
    } else if ((p == 38 || p == 48) && i + 1 < params.size()) {
      int colour = kDefaultColor;
      if (params[i + 1] == 5 && i + 2 < params.size()) {
        const int n = params[i + 2];
        // Indexes 0 to 15 are the same sixteen colours as the short codes, so 38;5;9 also gives
        // 12. Higher ones move to 100 + n, for example 196 to 296, so that they cannot be mistaken
        // for a palette colour.
        colour = n < 8 ? AnsiToPalette(n) : n < 16 ? 8 + AnsiToPalette(n - 8) : 100 + n;
        // Steps over the arguments, which would otherwise be read as codes of their own: the 5 and
        // the index here, the 2 and three components below.
        i += 2;
      } else if (params[i + 1] == 2 && i + 4 < params.size()) {
        colour = 1000;  // direct colour: never a palette colour
        i += 4;
      }
      (p == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty result means the file could not be opened, which is different from an empty file. The
  // polling methods rely on this to tell "not written yet" from "written".
  if (!in) return std::nullopt;
  std::ostringstream s;
  // For an empty file this inserts nothing and sets the fail bit of `s`; str() still returns the
  // empty string, so no check is made here.
  s << in.rdbuf();
  return s.str();
}

// The environment variable replaces the built-in path; set but empty, it counts as not set.
const char* ZonewipeBinary() {
  const char* other = std::getenv("ZW_E2E_ZONEWIPE");
  return other && *other ? other : ZONEWIPE_BINARY;
}

// The section pointers that NdbBgl and RevisitingTexBgl fill in at offsets 78 and 26 are zero
// here, as is everything else.
std::string EmptyBgl() { return std::string(128, '\0'); }

// ---------------------------------------------------------------- Scratch

Scratch::Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zonewipe-e2e-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs a writable, null-ended
  // buffer, and root_ is taken from that buffer afterwards rather than from `pattern`.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) Fail("mkdtemp " + pattern);
  root_ = buf.data();
  // Other users may enter the program's folder (tests that run the program
  // as an unprivileged user); the control folder stays private.
  chmod(root_.c_str(), 0755);
  dir_ = root_ + "/work";
  control_ = root_ + "/control";
  if (mkdir(dir_.c_str(), 0755) != 0) Fail("mkdir " + dir_);
  if (mkdir(control_.c_str(), 0700) != 0) Fail("mkdir " + control_);
  // The umask trims the mode given to mkdir, for example 0755 to 0700 under umask 077; chmod is
  // not subject to it.
  chmod(dir_.c_str(), 0755);
}

Scratch::~Scratch() {
  // With an error code remove_all reports failures without throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string Scratch::Path(std::string_view relative) const {
  return dir_ + "/" + std::string(relative);
}

void Scratch::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path path = Path(relative);
  // Lets a test name a file in a subfolder without calling MakeDir first.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Scratch::WriteFile(std::string_view relative, const std::vector<unsigned char>& bytes) const {
  WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Scratch::WriteZoneList(std::string_view relative, const std::vector<std::string>& lines) const {
  std::string text;
  // Each line gets a DOS line end, the last one included.
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(relative, text);
}

void Scratch::MakeDir(std::string_view relative) const {
  fs::create_directories(Path(relative));
}

void Scratch::Chmod(std::string_view relative, unsigned mode) const {
  if (chmod(Path(relative).c_str(), mode) != 0) Fail("chmod " + Path(relative));
}

std::string Scratch::ReadFile(std::string_view relative) const {
  std::optional<std::string> bytes = ReadWholeFile(Path(relative));
  if (!bytes) throw std::runtime_error("cannot read " + Path(relative));
  return *bytes;
}

// ---------------------------------------------------------------- processes

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::optional<std::string>& input, milliseconds timeout) {
  // A child that exits before reading all its input must not kill us.
  signal(SIGPIPE, SIG_IGN);

  // Without input the pipe ends stay -1, and the child's closing loop passes over them.
  int in_pipe[2] = {-1, -1}, out_pipe[2], err_pipe[2];
  if (input && pipe(in_pipe) != 0) Fail("pipe");
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) Fail("pipe");

  std::vector<char*> args = ExecArgs(argv);

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Parent and child both set the process group, because either may run first after the fork.
    // Whichever wins, the group exists before the timeout branch sends a signal to it.
    setpgid(0, 0);
    // An ignored signal stays ignored across exec, so the program would otherwise inherit the
    // harness's setting.
    signal(SIGPIPE, SIG_DFL);
    int in_fd = input ? in_pipe[0] : open("/dev/null", O_RDONLY);
    dup2(in_fd, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The child has to drop its copies of the pipe ends. If it kept the write end of its own
    // standard input, it would never see end of file there.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd > STDERR_FILENO) close(fd);
    if (!input && in_fd > STDERR_FILENO) close(in_fd);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    // As in a shell, 127 reports a program that could not be executed; 126 above reports a working
    // folder that could not be entered. _exit avoids flushing stdio buffers copied from the
    // parent.
    _exit(127);
  }
  setpgid(pid, pid);
  // Reading reports end of file only once every write end is closed, the parent's copies included.
  close(out_pipe[1]);
  close(err_pipe[1]);
  int in_fd = -1;
  if (input) {
    close(in_pipe[0]);
    in_fd = in_pipe[1];
    // Input is written only as far as the pipe takes it. A blocking write could deadlock: the
    // child stuck on a full output pipe that nobody reads, the parent stuck on the child's input.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    // Empty input means immediate end of file on a pipe, whereas no input at all means /dev/null.
    if (input->empty()) {
      close(in_fd);
      in_fd = -1;
    }
  }

  ProcessResult result;
  size_t written = 0;
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Runs until both output pipes reach end of file. Unsent input does not keep it going, since a
  // program may end without reading it.
  while (out_fd >= 0 || err_fd >= 0) {
    const auto left = std::chrono::duration_cast<milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      // The negative id addresses the whole process group, so processes started by the child are
      // killed too unless they moved to another group.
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
        // An error such as EPIPE means nobody will read the rest, so the input counts as fully
        // sent and is closed below. EAGAIN and EINTR leave `written` as it is and the next poll
        // tries again.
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
  // Closes what the loop left open: the output pipes after a timeout, or the input pipe when the
  // child finished without taking everything.
  for (int fd : {in_fd, out_fd, err_fd})
    if (fd >= 0) close(fd);

  int status = 0;
  // Reaps the child, after a kill as well, so no zombie is left; a signal that interrupts the wait
  // only repeats it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
  return result;
}

ProcessResult RunZonewipe(const Scratch& scratch, const std::vector<std::string>& args,
                          const std::optional<std::string>& input,
                          const std::vector<std::string>& prefix) {
  // The prefix is a wrapper command that runs the program, as in "prlimit --fsize=N -- zonewipe
  // /E". The working folder is the scratch folder, so the program finds the test's files by bare
  // name.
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
  // LD_PRELOAD takes a list separated by spaces, and the stopping library comes first in it.
  const std::string preload =
      also_preload.empty() ? STOP_AFTER_FIRST_READ : std::string(STOP_AFTER_FIRST_READ) + " " + also_preload;
  // Output goes to files in the control folder, not pipes, so nothing has to be drained while the
  // program is stopped or while waitpid blocks, and the program's own folder gains no extra files.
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
    // execv does not search PATH, so argv[0] must be a path; a relative one is resolved from the
    // scratch folder entered above.
    execv(args[0], args.data());
    _exit(127);
  }
  StoppedRunResult result;
  int status = 0;
  // WUNTRACED makes waitpid return for a stop as well as for an end. If the program ends without
  // stopping, the callback is not run and `status` already holds the result; otherwise it is
  // resumed and waited for a second time.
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

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A line end closes a line and does not open another: "a\n" gives one line, "a\n\nb" gives three
  // with an empty one in the middle, and empty text gives none.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string RightTrim(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// ---------------------------------------------------------------- screens

Screen ParseScreen(std::string_view s) {
  Screen screen;
  screen.rows.emplace_back();
  // The pen lives outside the loop because attributes carry over from one row to the next until a
  // sequence changes them.
  Cell pen;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n') {
      screen.rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
      // A control sequence ends at its first byte from 0x40 to 0x7E. Only those ending in 'm' set
      // attributes; others are dropped. If no final byte comes, j reaches the end of the text and
      // so ends the outer loop.
      size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
      if (j < s.size() && s[j] == 'm') {
        std::vector<int> params;
        std::string body(s.substr(i + 2, j - i - 2));
        // A bare ESC [ m is a reset, the same as parameter 0.
        if (body.empty()) body = "0";
        std::stringstream parts(body);
        std::string part;
        while (std::getline(parts, part, ';'))
          params.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        ApplySgr(params, pen);
      }
      i = j + 1;
    } else if (c == 0x1b && i + 1 < s.size() && s[i + 1] == ']') {
      // OSC: up to BEL or ESC backslash.
      size_t j = i + 2;
      while (j < s.size() && s[j] != '\a' && !(s[j] == 0x1b && j + 1 < s.size() && s[j + 1] == '\\'))
        ++j;
      // Skips the terminator too: one byte for BEL, two for ESC backslash.
      i = j + (j < s.size() && s[j] == 0x1b ? 2 : 1);
    } else if (c == 0x1b) {
      i += 2;
    } else {
      // A character cut off at the end of the text is limited to the bytes that are there.
      const size_t n = std::min(Utf8Length(c), s.size() - i);
      // Brightening is done on the copy, not the pen. After "1;31" the pen holds colour 4 and the
      // cell gets 12; a later "22" then yields plain 4 again.
      Cell cell = pen;
      cell.ch = std::string(s.substr(i, n));
      // Some terminals show bold with a normal colour as its bright form.
      if (cell.bold && cell.fg >= 0 && cell.fg < 8) cell.fg += 8;
      screen.rows.back().push_back(cell);
      i += n;
    }
  }
  // capture-pane ends its last row with a line end.
  if (screen.rows.size() > 1 && screen.rows.back().empty() && !s.empty() && s.back() == '\n')
    screen.rows.pop_back();
  return screen;
}

std::string Screen::RowText(size_t row) const {
  if (row >= rows.size()) return "";
  std::string text;
  for (const Cell& cell : rows[row]) text += cell.ch;
  return RightTrim(text);
}

std::vector<std::string> Screen::Lines() const {
  std::vector<std::string> lines;
  for (size_t r = 0; r < rows.size(); ++r) lines.push_back(RowText(r));
  return lines;
}

// Returns row and cell column of the first match. Columns differ from byte offsets once a
// character takes several bytes, so the search runs over the joined bytes and is mapped back
// afterwards. Text that wraps onto a second row is not found.
std::optional<std::pair<size_t, size_t>> Screen::Find(std::string_view text, size_t from_row) const {
  for (size_t r = from_row; r < rows.size(); ++r) {
    std::string joined;
    std::vector<size_t> starts;  // byte offset of each cell
    for (const Cell& cell : rows[r]) {
      starts.push_back(joined.size());
      joined += cell.ch;
    }
    size_t at = joined.find(text);
    while (at != std::string::npos) {
      // `starts` is ascending, so a binary search finds the cell. With a two-byte character
      // followed by x, the starts are 0 and 2, and x at byte 2 is column 1. A match that begins
      // inside a character has no entry and is skipped.
      auto it = std::lower_bound(starts.begin(), starts.end(), at);
      if (it != starts.end() && *it == at)
        return std::make_pair(r, static_cast<size_t>(it - starts.begin()));
      at = joined.find(text, at + 1);
    }
  }
  return std::nullopt;
}

testing::AssertionResult Screen::HasTextIn(std::string_view text, int fg, int bg,
                                           size_t from_row) const {
  // Only the first occurrence is judged. If the same text stands earlier in another colour, the
  // check fails unless `from_row` starts below it.
  auto where = Find(text, from_row);
  // capture-pane leaves out the blanks at the end of a row, so a text that
  // ends a row is found without its trailing spaces.
  if (!where) {
    const std::string trimmed = RightTrim(text);
    if (!trimmed.empty() && trimmed.size() < text.size()) {
      where = Find(trimmed, from_row);
      // The shortened text is accepted only if it reaches the end of its row. Otherwise other
      // characters follow where the blanks were expected.
      if (where && where->second + TrustedCells(trimmed) != rows[where->first].size())
        where.reset();
      if (where) text = text.substr(0, trimmed.size());
    }
  }
  if (!where) return testing::AssertionFailure() << "\"" << text << "\" is not on the screen";
  const auto [row, col] = *where;
  std::string probe;
  // Walks cell by cell but measures in bytes, so it stops when the collected text is as long as
  // the text searched for.
  for (size_t c = col; c < rows[row].size() && probe.size() < text.size(); ++c) {
    const Cell& cell = rows[row][c];
    if (cell.fg != fg || cell.bg != bg) {
      return testing::AssertionFailure()
             << "\"" << text << "\" (row " << row << ") has the character \"" << cell.ch
             << "\" at column " << c << " in colour " << cell.fg << " on " << cell.bg
             << ", expected " << fg << " on " << bg;
    }
    probe += cell.ch;
  }
  return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- tmux

bool TmuxAvailable() {
  // Probed once per process, as the static keeps the answer. A missing tmux gives status 127 from
  // RunProcess and therefore false.
  static const bool available = [] {
    Scratch scratch;
    return RunProcess({"tmux", "-V"}, scratch.dir(), std::nullopt).exit_code == 0;
  }();
  return available;
}

TmuxSession::TmuxSession(const Scratch& scratch, const std::vector<std::string>& args,
                         const TmuxOptions& options)
    : scratch_(scratch) {
  const std::string& ctl = scratch.control_dir();
  socket_ = ctl + "/tmux.sock";
  config_ = ctl + "/tmux.conf";
  // set-clipboard on: a clipboard sequence that reaches the pane creates a
  // paste buffer, so a test can see it.
  std::ofstream(config_) << "set -g status off\n"
                            "set -g history-limit 10000\n"
                            "set -g remain-on-exit off\n"
                            "set -g monitor-bell on\n"
                            "set -g bell-action any\n"
                            "set -g set-clipboard on\n";
  // Caught (not ignored) SIGINT and SIGQUIT keep the script alive through a
  // Ctrl-C or Ctrl-\ and leave the program's at their defaults; no core
  // files.
  std::string script = "trap ':' INT QUIT\nulimit -c 0 2>/dev/null\n";
  // The mode is saved here and again after the program, for EndedAndModeRestored to compare.
  script += "stty -g > " + ShellQuote(ctl + "/stty.before") + " 2>&1\n";
  // The inner shell writes its process id and becomes the program, with
  // standard error in a file (the outer shell's notes on how the program
  // ended stay out of it).
  script += "/bin/sh -c 'echo $$ > \"$0\"; e=$1; shift; exec \"$@\" 2> \"$e\"' " +
            ShellQuote(ctl + "/pid") + " " + ShellQuote(ctl + "/stderr");
  // The inner shell receives the pid file as $0 and the error file as $1; after the shift, "$@" is
  // the prefix, the program and its arguments. Because exec keeps the process id, the recorded
  // number belongs to the command that replaces the shell, and Signal depends on that.
  for (const std::string& p : options.prefix) script += " " + ShellQuote(p);
  script += " " + ShellQuote(ZonewipeBinary());
  for (const std::string& a : args) script += " " + ShellQuote(a);
  // The filter is shell text and stays unquoted on purpose. With a pipeline, $? below is the
  // status of its last command, the filter.
  if (!options.stdout_filter.empty()) script += " | " + options.stdout_filter;
  script += "\nstatus=$?\n";
  script += "stty -g > " + ShellQuote(ctl + "/stty.after") + " 2>&1\n";
  // Printed with whatever attributes the program left behind, which is how
  // EndedAndTerminalRestored detects colours that were not reset. The leading line end puts it on
  // a row of its own.
  if (options.end_marker) script += "printf '\\n%s\\n' " + ShellQuote(kEndMarker) + "\n";
  // The status is written under another name and renamed, so WaitForExit never reads a
  // half-written file. It is the script's last result: once it exists, the saved terminal modes
  // and the error file are in place.
  script += "echo \"$status\" > " + ShellQuote(ctl + "/exit.tmp") + " && mv " +
            ShellQuote(ctl + "/exit.tmp") + " " + ShellQuote(ctl + "/exit") + "\n";
  // Keep the pane (and its last screen) until the session is killed.
  script += "exec sleep 300\n";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before tmux starts it.
  std::ofstream(ctl + "/run.sh") << script;

  const ProcessResult r = Tmux({"new-session", "-d", "-s", "zw", "-x", "80", "-y", "25", "-c",
                                scratch.dir(), "/bin/sh", ctl + "/run.sh"});
  started_ = r.exit_code == 0;
  // A constructor cannot use the ASSERT macros, which return from the function. The failure is
  // recorded here and tests stop themselves by checking started().
  if (!started_) ADD_FAILURE() << "tmux new-session failed: " << r.err;
}

// Ends only the server behind this session's own socket, along with the sleeping script; other
// tmux servers are not touched.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

// Every call names the private socket and configuration, which keeps the session apart from the
// user's tmux and settings.
ProcessResult TmuxSession::Tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"tmux", "-u", "-f", config_, "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, scratch_.control_dir(), std::nullopt, milliseconds(5000));
}

// tmux interprets these arguments as key names, so "Enter" is the key; SendLiteral uses -l to type
// the same letters as text.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "zw"};
  args.insert(args.end(), keys.begin(), keys.end());
  const ProcessResult r = Tmux(args);
  if (r.exit_code != 0) ADD_FAILURE() << "tmux send-keys failed: " << r.err;
}

void TmuxSession::SendLiteral(const std::string& text) {
  const ProcessResult r = Tmux({"send-keys", "-t", "zw", "-l", text});
  if (r.exit_code != 0) ADD_FAILURE() << "tmux send-keys -l failed: " << r.err;
}

std::string TmuxSession::Capture(bool colours, bool history) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "zw"};
  if (colours) args.push_back("-e");
  // "-S -" begins at the oldest line of the history instead of the top of the visible screen.
  if (history) {
    args.push_back("-S");
    args.push_back("-");
  }
  return Tmux(args).out;
}

Screen TmuxSession::CaptureScreen(bool history) { return ParseScreen(Capture(true, history)); }

std::vector<std::string> TmuxSession::AllLines() {
  std::vector<std::string> lines = SplitLines(Capture(false, true));
  for (std::string& line : lines) line = RightTrim(line);
  return lines;
}

bool WaitUntilShown(const std::function<std::string()>& capture, std::string_view text,
                    int occurrences, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string screen = capture();
    // Counts matches that do not overlap. The capture comes before the deadline check, so a
    // timeout of zero still looks exactly once, which lets a test assert that a text is absent
    // without waiting.
    int found = 0;
    for (size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + text.size()))
      ++found;
    if (found >= occurrences) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

bool TmuxSession::WaitForText(std::string_view text, int occurrences, milliseconds timeout) {
  // Includes the history, so text that has scrolled off still counts, and leaves colours out,
  // since escape sequences could split the text.
  return WaitUntilShown([&] { return Capture(false, true); }, text, occurrences, timeout);
}

std::optional<int> TmuxSession::WaitForExit(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (std::optional<std::string> status = ReadWholeFile(scratch_.control_dir() + "/exit"))
      return std::atoi(status->c_str());
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

bool TmuxSession::BellRung() {
  // tmux keeps this flag for the window because the configuration turns monitor-bell on.
  const std::string flag =
      Tmux({"display-message", "-p", "-t", "zw", "#{window_bell_flag}"}).out;
  return flag.rfind('1', 0) == 0;
}

bool TmuxSession::WaitForBell(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (BellRung()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(30));
  }
}

std::string TmuxSession::SttyBefore() const {
  // The placeholder lets EndedAndModeRestored report a missing recording instead of comparing two
  // empty strings.
  return ReadWholeFile(scratch_.control_dir() + "/stty.before").value_or("(none)");
}

std::string TmuxSession::SttyAfter() const {
  return ReadWholeFile(scratch_.control_dir() + "/stty.after").value_or("(none)");
}

std::string TmuxSession::Stderr() const {
  return ReadWholeFile(scratch_.control_dir() + "/stderr").value_or("");
}

bool TmuxSession::Signal(int sig) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  for (;;) {
    const std::optional<std::string> pid = ReadWholeFile(scratch_.control_dir() + "/pid");
    // The shell creates the file before echo fills it, so it may be empty or incomplete at first.
    // The final line end shows that the whole number is there; without that check a signal could
    // go to the wrong process.
    if (pid && !pid->empty() && pid->back() == '\n')
      return kill(static_cast<pid_t>(std::atol(pid->c_str())), sig) == 0;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

std::string TmuxSession::Query(const std::string& format) {
  return RightTrim(Tmux({"display-message", "-p", "-t", "zw", format}).out);
}

std::string TmuxSession::ListBuffers() { return Tmux({"list-buffers"}).out; }

testing::AssertionResult EndedAndModeRestored(TmuxSession& tmux, int status) {
  // The exit has to come first: the mode after the run is recorded before the status file appears,
  // so reading it earlier could find nothing.
  const std::optional<int> ended = tmux.WaitForExit();
  if (!ended)
    return testing::AssertionFailure() << "the program did not end:\n" << tmux.Capture(false, true);
  if (*ended != status)
    return testing::AssertionFailure() << "exit status " << *ended << ", expected " << status;
  const std::string before = tmux.SttyBefore(), after = tmux.SttyAfter();
  if (before == "(none)" || before.empty())
    return testing::AssertionFailure() << "no terminal mode recorded before the run";
  if (after != before)
    return testing::AssertionFailure() << "terminal mode not restored: before " << before
                                       << "after " << after;
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e

namespace zw::e2e {

testing::AssertionResult EndedAndTerminalRestored(TmuxSession& tmux, int status) {
  testing::AssertionResult ended = EndedAndModeRestored(tmux, status);
  if (!ended) return ended;
  // The exit file can be visible before tmux has drawn the marker, so the text is awaited before
  // the coloured capture is taken.
  if (!tmux.WaitForText(kEndMarker))
    return testing::AssertionFailure() << "no end marker (needs TmuxOptions::end_marker):\n"
                                       << tmux.Capture(false, true);
  const Screen screen = tmux.CaptureScreen(true);
  const std::optional<std::pair<size_t, size_t>> at = screen.Find(kEndMarker);
  if (!at) return testing::AssertionFailure() << "end marker not found";
  const auto& cells = screen.rows[at->first];
  for (size_t c = at->second; c < at->second + std::strlen(kEndMarker); ++c) {
    if (cells[c].fg != kDefaultColor || cells[c].bg != kDefaultColor || cells[c].bold)
      return testing::AssertionFailure()
             << "attributes not reset: after the run the terminal writes in colour "
             << cells[c].fg << " on " << cells[c].bg << (cells[c].bold ? " bold" : "");
  }
  return testing::AssertionSuccess();
}

// script(1) runs the command on a pseudo-terminal and -e passes its exit status on. The inherited
// NO_COLOR is removed first, so a null `no_color` means not set while an empty string sets it to
// an empty value.
ProcessResult RunOnTerminal(const std::string& command, const std::string& cwd,
                            const char* no_color) {
  std::vector<std::string> argv = {"env", "-u", "NO_COLOR"};
  if (no_color) argv.push_back(std::string("NO_COLOR=") + no_color);
  argv.insert(argv.end(), {"script", "-qec", command, "/dev/null"});
  return RunProcess(argv, cwd, std::nullopt);
}

// Root is not held back by permission bits, so tests that expect a refusal need another user. An
// empty prefix means the harness already runs unprivileged; no value means root cannot be dropped
// here and the test should be skipped.
std::optional<std::vector<std::string>> UnprivilegedPrefix() {
  if (geteuid() != 0) return std::vector<std::string>{};
  if (access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                  "--clear-groups"};
}

testing::AssertionResult IsPlainText(std::string_view bytes, int bells) {
  int bells_seen = 0;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t n = Utf8Length(c);
    unsigned cp = c;
    // Rejects a character cut off at the end and a byte of 0x80 or more that cannot start one.
    bool valid = i + n <= bytes.size() && !(c >= 0x80 && n == 1);
    if (valid && n > 1) {
      // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
      // for four. Decoding matters for the control range: C2 9B becomes 0x9B, which a test on
      // single bytes would miss.
      cp = c & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
        if ((t & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    if (!valid)
      return testing::AssertionFailure() << "byte " << i << " (0x" << std::hex << unsigned{c}
                                         << ") is not UTF-8";
    if (cp == '\a') {
      ++bells_seen;
    } else if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) {
      return testing::AssertionFailure()
             << "control character U+" << std::hex << cp << " at byte " << std::dec << i
             << " near \"" << bytes.substr(i > 20 ? i - 20 : 0, 40) << "\"";
    }
    i += n;
  }
  if (bells_seen != bells)
    return testing::AssertionFailure() << bells_seen << " bells, expected " << bells;
  return testing::AssertionSuccess();
}

namespace {

constexpr int32_t kNdbLatitude = 2611568;  // 47°N
constexpr int32_t kNdbLongitude = 372827;  // 8°E
constexpr size_t kNdbLatitudeAt = 4;       // record bytes 4 to 6
constexpr size_t kNdbLongitudeAt = 7;      // record bytes 7 to 9

void Put24(std::string& bytes, size_t at, int32_t value) {
  // Stores the low byte first: 372827 is 0x05B05B and becomes 5B B0 05.
  for (size_t k = 0; k < 3; ++k) bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

bool IsPositionByte(size_t in_record) {
  return in_record >= kNdbLatitudeAt && in_record < kNdbLongitudeAt + 3;
}

}  // namespace

std::string RevisitingTexBgl() {
  std::string bgl = NdbBgl(1);
  const int rows = 4000, cells = 3000;
  const size_t section = bgl.size();
  // After one NDB record come 4000 rows of 7 bytes and then one run of 3000 cells of 10 bytes with
  // a closing zero byte.
  const size_t run = section + 7 * rows;
  bgl.resize(run + 10 * cells + 1, '\0');
  for (size_t k = 0; k < 4; ++k)
    bgl[26 + k] = static_cast<char>((static_cast<uint32_t>(section) >> (8 * k)) & 0xFF);
  for (int i = 0; i < rows; ++i) {
    const size_t at = section + 7 * static_cast<size_t>(i);
    bgl[at] = i + 1 == rows ? 0 : 1;
    bgl[at + 1] = 10;  // row 10
    // Every row holds the same offset, counted from the section start: 7 * 4000 = 28000. A reader
    // that follows each row meets the same cells again, up to 12 million visits from about 58 KB
    // of data.
    const uint32_t offset = static_cast<uint32_t>(run - section);
    for (size_t k = 0; k < 4; ++k) bgl[at + 3 + k] = static_cast<char>((offset >> (8 * k)) & 0xFF);
  }
  for (int i = 0; i < cells; ++i) bgl[run + 10 * static_cast<size_t>(i)] = 4;  // column 0
  return bgl;
}

std::string NdbBgl(int count) {
  // Two zero bytes follow the last record.
  std::string bytes(NdbRecordOffset(count) + 2, '\0');
  const uint32_t pointer = static_cast<uint32_t>(NdbRecordOffset(0));
  for (size_t k = 0; k < 4; ++k) bytes[78 + k] = static_cast<char>((pointer >> (8 * k)) & 0xFF);
  for (int i = 0; i < count; ++i) {
    const size_t at = NdbRecordOffset(i);
    bytes[at] = 4;
    // The filler runs from 1 to 251 and is never zero, so a byte cleared by mistake always shows
    // as a change; record 1 has 1 + (13 + 7) % 251 = 21 at byte 1. The position is written
    // afterwards because this loop covers its bytes too.
    for (size_t k = 1; k < kNdbRecordSize; ++k)
      bytes[at + k] = static_cast<char>(1 + (static_cast<size_t>(i) * 13 + k * 7) % 251);
    Put24(bytes, at + kNdbLatitudeAt, kNdbLatitude);
    Put24(bytes, at + kNdbLongitudeAt, kNdbLongitude);
  }
  return bytes;
}

testing::AssertionResult NdbRecordsWholeOrUntouched(const std::string& edited,
                                                    const std::string& original, int count,
                                                    int* disabled) {
  if (edited.size() != original.size())
    return testing::AssertionFailure() << "length " << edited.size() << ", was "
                                       << original.size();
  const size_t records_begin = NdbRecordOffset(0), records_end = NdbRecordOffset(count);
  for (size_t i = 0; i < edited.size(); ++i) {
    const bool in_records = i >= records_begin && i < records_end;
    // The remainder turns a file offset into an offset within its record, so the six position
    // bytes are the only ones allowed to differ.
    if (edited[i] != original[i] &&
        !(in_records && IsPositionByte((i - records_begin) % kNdbRecordSize)))
      return testing::AssertionFailure() << "byte " << i << " changed outside a position field";
  }
  int whole = 0;
  for (int r = 0; r < count; ++r) {
    const size_t at = NdbRecordOffset(r);
    const std::string fields = edited.substr(at + kNdbLatitudeAt, 6);
    const bool zero = fields == std::string(6, '\0');
    const bool as_before = fields == original.substr(at + kNdbLatitudeAt, 6);
    if (!zero && !as_before)
      return testing::AssertionFailure() << "record " << r << " is half-written";
    // Records must be disabled in file order without gaps. If 0 and 1 are zeroed, 2 is not and 3
    // is, then `whole` is still 2 at record 3 and the check fails.
    if (zero && whole != r)
      return testing::AssertionFailure()
             << "record " << r << " is disabled, but record " << whole << " before it is not";
    if (zero) ++whole;
  }
  // The count is stored only on success, and the caller may pass null if it is not needed.
  if (disabled) *disabled = whole;
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
