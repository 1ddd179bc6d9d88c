#include "bgl/pending_writes.h"

#include "platform/platform_error.h"

namespace zw {

void PendingWrites::Flush() {
  if (size_ == 0) return;
  const size_t size = size_;
  size_ = 0;  // let go of, whether the write succeeds or not
  WriteChecked(begin_, bytes_.get(), size);
}

void PendingWrites::WriteChecked(int64_t offset, const uint8_t* data, size_t n) {
  // A write into a file that another program has cut short would land past
  // its new end and grow it again (with a hole); a file whose size changed in
  // either way is being written by someone else, so the run ends. The file
  // can still change between this check and the write.
  if (file_.Length() != length_)
    throw ChangedSize(path_);
  file_.WriteAt(offset, data, n);
}

}  // namespace zw
