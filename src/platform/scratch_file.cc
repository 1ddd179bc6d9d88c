/*
 * Keeps an append-only store of bytes over a system file handle, where size_ is both the count of
 * bytes written and the offset of the next append.
 */
#include "platform/scratch_file.h"

#include "platform/disk.h"
#include "platform/os.h"
#include "platform/platform_error.h"

namespace zw {

// folder_ is declared before file_, so it is already resolved when the handle is made from it.
ScratchFile::ScratchFile(const std::string& folder)
    : folder_(folder.empty() ? os::TemporaryFolder() : folder),
      file_(std::make_unique<os::FileHandle>(os::FileHandle::Scratch{folder_})) {}

// Defined here because unique_ptr needs the complete os::FileHandle to delete it.
ScratchFile::~ScratchFile() = default;

void ScratchFile::Append(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::string reason;
  while (n > 0) {
    const size_t written = file_->WriteSome(size_, p, n, reason);
    if (written == 0)
      throw PlatformError("cannot write a scratch file in " + ShownPath(folder_) + ": " + reason);
    p += written;
    n -= written;
    // Advances with each piece, so bytes written before a failure stay counted.
    size_ += static_cast<int64_t>(written);
  }
}

void ScratchFile::ReadAt(int64_t offset, void* out, size_t n) {
  if (file_->ReadAt(offset, static_cast<uint8_t*>(out), n) != n)
    throw PlatformError("cannot read a scratch file in " + ShownPath(folder_) +
                        ": it ends before the bytes asked for");
}

}  // namespace zw
