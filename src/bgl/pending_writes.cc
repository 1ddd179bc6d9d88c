#include "bgl/pending_writes.h"

#include "platform/platform_error.h"

namespace zw {

void PendingWrites::Flush() {
  if (bytes_.empty()) return;
  // A write into a file that another program has cut short would land past
  // its new end and grow it again (with a hole); a file whose size changed in
  // either way is being written by someone else, so the run ends. The file
  // can still change between this check and the write.
  if (file_.Length() != length_) {
    Drop();
    throw PlatformError("cannot write " + path_ + ": changed size while being edited");
  }
  const int64_t at = begin_;
  std::vector<uint8_t> span;
  span.swap(bytes_);  // let go of, whether the write succeeds or not
  file_.WriteAt(at, span.data(), span.size());
  span.clear();
  bytes_.swap(span);  // keep the storage for the next span
}

}  // namespace zw
