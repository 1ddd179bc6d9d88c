// A file for a program's own scratch data, which never has a name that
// outlives the program: written at its end, read back at any offset, and
// gone when the object is, however the program ends (where the system
// cannot make a file without a name, it has one for an instant while the
// end signals are held).
#ifndef ZONEWIPE_PLATFORM_SCRATCH_FILE_H_
#define ZONEWIPE_PLATFORM_SCRATCH_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zw {

namespace os {
class FileHandle;
}

class ScratchFile {
 public:
  // In `folder`; "" for the system's folder of temporary files ($TMPDIR or
  // /tmp, on Windows the user's). Throws PlatformError.
  explicit ScratchFile(const std::string& folder);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Both throw PlatformError (a full disk, say).
  void Append(const void* data, size_t n);
  // Reads n bytes at offset; they must lie inside what was appended.
  void ReadAt(int64_t offset, void* out, size_t n);
  int64_t size() const { return size_; }

 private:
  std::string folder_;
  std::unique_ptr<os::FileHandle> file_;
  int64_t size_ = 0;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_SCRATCH_FILE_H_
