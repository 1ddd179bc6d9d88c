// An output file written whole or not at all: its bytes go to a temporary
// file beside it that has no name (where the system offers one; elsewhere a
// name that a signal ending the program removes), and Commit puts it in
// place under its own name; one never committed leaves nothing. "-" is
// standard output.
#ifndef ZONEWIPE_PLATFORM_OUTPUT_FILE_H_
#define ZONEWIPE_PLATFORM_OUTPUT_FILE_H_

#include <memory>
#include <ostream>
#include <string>

namespace zw {

class OutputFile {
 public:
  // What Commit does when a file of that name is there by then.
  enum class Existing {
    kReplace,  // it is replaced, in one step
    kKeep,     // it stays as it is, and Commit fails
  };

  // Throws PlatformError when the temporary file cannot be created.
  explicit OutputFile(std::string path, Existing existing = Existing::kReplace);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream();
  // Writes out, makes the bytes reach the disk and puts the file in place;
  // throws PlatformError naming the file when a write failed, or (kKeep)
  // when a file of that name appeared meanwhile.
  void Commit();

  // Whether something has the name `path` now (a file, a folder, also a
  // symbolic link that leads nowhere).
  static bool NameTaken(const std::string& path);

 private:
  struct State;  // the system's own
  std::unique_ptr<State> state_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_OUTPUT_FILE_H_
