// A scratch folder for one test run, and a whole file read back.
#ifndef ZONEWIPE_TESTS_E2E_SCRATCH_H_
#define ZONEWIPE_TESTS_E2E_SCRATCH_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::e2e {

// The bytes of the file at `path`; nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. dir() is the folder the program runs in; the harness keeps
// its own files (tmux socket, scripts, status) beside it, never in it.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& control_dir() const { return control_; }
  // `relative` joined to dir().
  std::string Path(std::string_view relative) const;

  // Writes a file (parent folders are created), bytes as given.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  void WriteFile(std::string_view relative, const std::vector<unsigned char>& bytes) const;
  // A zone list: every line ends with CR LF.
  void WriteZoneList(std::string_view relative, const std::vector<std::string>& lines) const;
  void MakeDir(std::string_view relative) const;
  void Chmod(std::string_view relative, unsigned mode) const;
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string root_;
  std::string dir_;
  std::string control_;
};

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_SCRATCH_H_
