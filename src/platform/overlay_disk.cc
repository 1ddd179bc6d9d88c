#include "platform/overlay_disk.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zw {

namespace {

class OverlayFile : public BinaryFile {
 public:
  OverlayFile(std::unique_ptr<BinaryFile> file, OverlayDisk::Changes& changes)
      : file_(std::move(file)), length_(file_->Length()), changes_(changes) {}

  FileIdentity Identity() override { return file_->Identity(); }
  int64_t Length() override { return length_; }

  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    const size_t got = file_->ReadAt(offset, out, n);
    Patch(offset, offset + static_cast<int64_t>(got), out, offset);
    return got;
  }

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    // Only the part inside the file, as a real write.
    int64_t begin = std::max<int64_t>(offset, 0);
    int64_t end = std::min(offset + static_cast<int64_t>(n), length_);
    if (begin >= end) return;
    // The runs that touch [begin, end) are merged with it: the new content
    // of the widened range is the file's bytes, the old runs, then the
    // data written.
    auto first = changes_.upper_bound(begin);
    if (first != changes_.begin()) {
      auto before = std::prev(first);
      if (before->first + static_cast<int64_t>(before->second.size()) >= begin) first = before;
    }
    auto last = first;
    while (last != changes_.end() && last->first <= end) {
      begin = std::min(begin, last->first);
      end = std::max(end, last->first + static_cast<int64_t>(last->second.size()));
      ++last;
    }
    std::vector<uint8_t> disk(static_cast<size_t>(end - begin));
    file_->ReadAt(begin, disk.data(), disk.size());
    std::vector<uint8_t> now = disk;
    for (auto it = first; it != last; ++it)
      std::memcpy(now.data() + (it->first - begin), it->second.data(), it->second.size());
    const int64_t from = std::max<int64_t>(offset, 0);
    const int64_t to = std::min(offset + static_cast<int64_t>(n), length_);
    std::memcpy(now.data() + (from - begin), data + (from - offset),
                static_cast<size_t>(to - from));
    changes_.erase(first, last);
    // Keep the stretches that differ from the file.
    for (size_t i = 0; i < now.size();) {
      if (now[i] == disk[i]) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < now.size() && now[j] != disk[j]) ++j;
      changes_.emplace(begin + static_cast<int64_t>(i),
                       std::vector<uint8_t>(now.begin() + i, now.begin() + j));
      i = j;
    }
  }

 private:
  // Copies the changed bytes of [begin, end) into out (which holds the
  // bytes from `origin` on).
  void Patch(int64_t begin, int64_t end, uint8_t* out, int64_t origin) const {
    if (changes_.empty() || begin >= end) return;
    auto it = changes_.upper_bound(begin);
    if (it != changes_.begin()) --it;
    for (; it != changes_.end() && it->first < end; ++it) {
      const int64_t from = std::max(begin, it->first);
      const int64_t to = std::min(end, it->first + static_cast<int64_t>(it->second.size()));
      if (from < to)
        std::memcpy(out + (from - origin), it->second.data() + (from - it->first),
                    static_cast<size_t>(to - from));
    }
  }

  std::unique_ptr<BinaryFile> file_;
  int64_t length_;
  OverlayDisk::Changes& changes_;
};

}  // namespace

std::unique_ptr<BinaryFile> OverlayDisk::OpenBinary(const std::string& path) {
  std::unique_ptr<BinaryFile> file = base_.OpenForReading(path);
  Changes& changes = changes_[file->Identity()];
  return std::make_unique<OverlayFile>(std::move(file), changes);
}

}  // namespace zw
