#include "bgl/pending_writes.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_error.h"

namespace zw {

void PendingWrites::Flush() {
  if (size_ == 0) return;
  const size_t size = size_;
  size_ = 0;  // let go of, whether the write succeeds or not
  WriteChecked(begin_, memory_.bytes.get(), size, replaced_);
}

void PendingWrites::Replaced::Get(int64_t offset, uint8_t* out, size_t n) const {
  const Memory& memory = pending_.memory_;
  std::memcpy(out, memory.bytes.get() + (offset - pending_.begin_), n);
  const int64_t end = offset + static_cast<int64_t>(n);
  for (auto r = memory.ranges.rbegin(); r != memory.ranges.rend(); ++r) {
    const int64_t from = std::max(offset, r->at);
    const int64_t to = std::min(end, r->at + static_cast<int64_t>(r->size));
    if (from < to)
      std::memcpy(out + (from - offset), memory.replaced.data() + r->from + (from - r->at),
                  static_cast<size_t>(to - from));
  }
}

void PendingWrites::WriteChecked(int64_t offset, const uint8_t* data, size_t n,
                                 const ReplacedBytes& replaced) {
  // A write into a file that another program has cut short would land past
  // its new end and grow it again (with a hole); a file whose size changed in
  // either way is being written by someone else, so the run ends. The file
  // can still change between this check and the write.
  if (file_.Length() != length_)
    throw ChangedSize(path_);
  file_.WriteReplacing(offset, data, n, replaced);
}

}  // namespace zw
