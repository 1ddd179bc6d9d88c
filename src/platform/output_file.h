// An output file written whole or not at all: its bytes go to a temporary
// file beside it, which Commit renames into place; one never committed is
// removed. "-" is standard output.
#ifndef ZONEWIPE_PLATFORM_OUTPUT_FILE_H_
#define ZONEWIPE_PLATFORM_OUTPUT_FILE_H_

#include <fstream>
#include <ostream>
#include <string>

namespace zw {

class OutputFile {
 public:
  // Throws PlatformError when the temporary file cannot be created.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return path_ == "-" ? *stdout_ : file_; }
  // Flushes and renames into place; throws PlatformError naming the file
  // when a write failed.
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  std::ofstream file_;
  std::ostream* stdout_ = nullptr;
  bool committed_ = false;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_OUTPUT_FILE_H_
