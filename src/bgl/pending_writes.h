// The writes to one scenery file on disk, held back and written out in
// spans: a write near the span held (at most kMaxGap bytes from it) joins
// it, with the bytes in between as they stand, so that one system call
// writes both; any other write first writes the span out. A span is written
// with one call, so each record in it ends up wholly written or untouched
// should the run end between two calls. The bytes each write replaces are
// kept with the span, for the file to put back should the write of the span
// fail partway.
#ifndef ZONEWIPE_BGL_PENDING_WRITES_H_
#define ZONEWIPE_BGL_PENDING_WRITES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/platform_error.h"

namespace zw {

class PendingWrites {
 public:
  // Up to this many unchanged bytes between two writes are written again
  // rather than paying for a second span: one write costs about as much as
  // two once the bytes between them are 8 to 12 KiB, and each span also
  // costs the size check, a system call of its own. Gaps of 16 and 32 KiB
  // measured alike, 4 KiB slower.
  static constexpr int64_t kMaxGap = 16 << 10;
  // A span is written out once it would grow past this; a larger write is
  // not held.
  static constexpr int64_t kMaxSpan = 64 << 10;

  // A write's range in the span, with the bytes it replaced at `from` in
  // Memory::replaced.
  struct ReplacedRange {
    int64_t at;
    size_t size;
    size_t from;
  };
  // The memory of the span held and of the bytes its writes replaced,
  // allocated at the first write. The passes over one file, one after
  // another, may go on with one, so that a pass allocates nothing.
  struct Memory {
    std::unique_ptr<uint8_t[]> bytes;  // kMaxSpan bytes
    std::vector<ReplacedRange> ranges;
    std::vector<uint8_t> replaced;
  };

  // `file`, named `path` in messages, was `length` bytes long at open;
  // `max_gap` (at most kMaxGap) bounds the unchanged bytes a span may take
  // in between two writes.
  PendingWrites(BinaryFile& file, const std::string& path, int64_t length,
                int64_t max_gap = kMaxGap)
      : file_(file),
        path_(path),
        length_(length),
        max_gap_(std::min(max_gap, kMaxGap)),
        memory_(own_) {}
  // The same in `memory`, which must outlive it.
  PendingWrites(BinaryFile& file, const std::string& path, int64_t length, Memory& memory)
      : file_(file), path_(path), length_(length), max_gap_(kMaxGap), memory_(memory) {}
  PendingWrites(const PendingWrites&) = delete;
  PendingWrites& operator=(const PendingWrites&) = delete;

  // The span held, [begin(), end()); empty when they are equal.
  int64_t begin() const { return begin_; }
  int64_t end() const { return begin_ + static_cast<int64_t>(size_); }

  // Takes the n bytes at offset that lie inside the file and returns that
  // part, [first, last); an offset below 0 throws PlatformError.
  // `standing(from, count)` gives the file's bytes [from, from + count) as
  // they stand, or null when they are not at hand in memory; a write joins
  // the span only across bytes at hand. The bytes a write replaces are read
  // from the file when they are not at hand.
  struct Range {
    int64_t first, last;
  };
  template <class Standing>
  Range Take(int64_t offset, const uint8_t* data, size_t n, Standing&& standing) {
    if (offset < 0) throw BeforeStart(path_, offset);
    const int64_t first = std::min(offset, length_);
    const int64_t last = std::min(offset + static_cast<int64_t>(n), length_);
    if (first >= last) return {first, first};
    data += first - offset;
    const size_t size = static_cast<size_t>(last - first);
    // Taken before the span changes; the pointer stays valid through the
    // flush below, which writes only the file.
    std::vector<uint8_t> read;
    const uint8_t* before = standing(first, size);
    if (!before) {
      read.resize(size);
      file_.ReadAt(first, read.data(), size);
      before = read.data();
    }
    if (size > static_cast<size_t>(kMaxSpan)) {  // too large to hold: written at once
      Flush();
      WriteChecked(first, data, size, ReplacedBuffer(first, before));
      return {first, last};
    }
    if (size_ != 0 && !Join(first, last, standing)) Flush();
    if (size_ == 0) {
      if (!memory_.bytes) memory_.bytes = std::make_unique_for_overwrite<uint8_t[]>(kMaxSpan);
      begin_ = first;
      size_ = size;
      memory_.ranges.clear();
      memory_.replaced.clear();
    }
    memory_.ranges.push_back({first, size, memory_.replaced.size()});
    memory_.replaced.insert(memory_.replaced.end(), before, before + size);
    std::memcpy(memory_.bytes.get() + (first - begin_), data, size);
    return {first, last};
  }

  // Lays the bytes held over those of [offset, offset + n) in `out`.
  void Apply(int64_t offset, uint8_t* out, size_t n) const {
    const int64_t from = std::max(offset, begin());
    const int64_t to = std::min(offset + static_cast<int64_t>(n), end());
    if (from < to)
      std::memcpy(out + (from - offset), memory_.bytes.get() + (from - begin_),
                  static_cast<size_t>(to - from));
  }

  // Writes the span out, if one is held, with one system call after one
  // check that the file keeps its size; the span is let go either way. A
  // failure throws PlatformError naming the file.
  void Flush();
  // Lets the span go unwritten.
  void Drop() { size_ = 0; }

  // The failures of a write to the file at `path`: one before its start, and
  // one into a file whose size changed since it was opened.
  static PlatformError BeforeStart(const std::string& path, int64_t offset) {
    return PlatformError("cannot write " + ShownPath(path) + ": offset " + std::to_string(offset) +
                         " lies before the start of the file");
  }
  static PlatformError ChangedSize(const std::string& path) {
    return PlatformError("cannot write " + ShownPath(path) + ": changed size while being edited");
  }

 private:
  // The bytes a span's writes replaced: each write's range with the bytes it
  // found there, as they stood or as the file holds them. Where writes of
  // one span overlap, the first one's bytes are the file's: Get lays the
  // ranges over the span's bytes (the file's own between the writes) from
  // the last to the first.
  class Replaced final : public ReplacedBytes {
   public:
    explicit Replaced(const PendingWrites& pending) : pending_(pending) {}
    void Get(int64_t offset, uint8_t* out, size_t n) const override;

   private:
    const PendingWrites& pending_;
  };

  // Writes the n bytes at offset after checking that the file keeps its
  // size.
  void WriteChecked(int64_t offset, const uint8_t* data, size_t n, const ReplacedBytes& replaced);

  // Grows the span to hold [first, last) when that pays and the bytes in
  // between are at hand; false when it does not.
  template <class Standing>
  bool Join(int64_t first, int64_t last, Standing&& standing) {
    const int64_t from = std::min(first, begin()), to = std::max(last, end());
    if (to - from > kMaxSpan || first - end() > max_gap_ || begin() - last > max_gap_) return false;
    // The unchanged bytes between the write and the span, when they lie apart.
    const int64_t gapFrom = last < begin() ? last : end();
    const int64_t gapTo = last < begin() ? begin() : first;
    const uint8_t* gap = nullptr;
    if (gapFrom < gapTo && !(gap = standing(gapFrom, static_cast<size_t>(gapTo - gapFrom))))
      return false;
    // The bytes the span grows by are the write's and the gap's, copied in
    // after this.
    if (from < begin_)
      std::memmove(memory_.bytes.get() + (begin_ - from), memory_.bytes.get(), size_);
    begin_ = from;
    size_ = static_cast<size_t>(to - from);
    if (gap)
      std::memcpy(memory_.bytes.get() + (gapFrom - begin_), gap,
                  static_cast<size_t>(gapTo - gapFrom));
    return true;
  }

  BinaryFile& file_;
  std::string path_;
  int64_t length_;
  int64_t max_gap_;
  int64_t begin_ = 0;
  size_t size_ = 0;
  Memory own_;
  Memory& memory_;
  Replaced replaced_{*this};
};

}  // namespace zw

#endif  // ZONEWIPE_BGL_PENDING_WRITES_H_
