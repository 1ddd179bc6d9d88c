#include "bgl/overlay_scenery_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace zw {

void ChangedBytes::Apply(int64_t offset, uint8_t* out, size_t n) const {
  const int64_t end = offset + static_cast<int64_t>(n);
  for (auto it = chunks_.lower_bound(offset >> kChunkBits);
       it != chunks_.end() && (it->first << kChunkBits) < end; ++it) {
    const int64_t first = it->first << kChunkBits;
    for (int i = 0; i < kChunk; ++i) {
      const int64_t at = first + i;
      if ((it->second.held >> i & 1) && at >= offset && at < end)
        out[at - offset] = it->second.bytes[i];
    }
  }
}

ChangedBytes::Chunks::iterator ChangedBytes::Find(int64_t key, Chunks::iterator& at) {
  if (last_ != chunks_.end() && last_->first <= key) {
    if (last_->first == key) return last_;
    at = std::next(last_);
    if (at == chunks_.end() || at->first > key) return chunks_.end();
    if (at->first == key) return at;
  }
  at = chunks_.lower_bound(key);
  return at != chunks_.end() && at->first == key ? at : chunks_.end();
}

void ChangedBytes::Write(int64_t offset, const uint8_t* data, const uint8_t* standing,
                         size_t n) {
  auto it = chunks_.end();
  auto place = chunks_.end();  // where the chunk of `key` goes when it has none
  int64_t key = -1;
  for (size_t k = 0; k < n; ++k) {
    const int64_t at = offset + static_cast<int64_t>(k);
    if ((at >> kChunkBits) != key) {
      key = at >> kChunkBits;
      it = Find(key, place);
      if (it != chunks_.end()) last_ = it;
    }
    const int i = static_cast<int>(at & (kChunk - 1));
    const uint16_t bit = static_cast<uint16_t>(1u << i);
    if (it != chunks_.end() && (it->second.held & bit)) {
      // Held already: it takes the value written, or, written back with the
      // file's own value, is held no more.
      Chunk& chunk = it->second;
      if (data[k] != chunk.own[i]) {
        chunk.bytes[i] = data[k];
      } else {
        chunk.held = static_cast<uint16_t>(chunk.held & ~bit);
        --size_;
        if (chunk.held == 0) {
          place = chunks_.erase(it);
          it = last_ = chunks_.end();
        }
      }
      continue;
    }
    // Not held: the standing byte is the file's own. A run of neighbouring
    // records written with one call is mostly unchanged bytes between them,
    // which cost only the comparison.
    if (data[k] == standing[k]) continue;
    if (it == chunks_.end()) it = last_ = chunks_.emplace_hint(place, key, Chunk{});
    Chunk& chunk = it->second;
    chunk.held = static_cast<uint16_t>(chunk.held | bit);
    chunk.own[i] = standing[k];
    chunk.bytes[i] = data[k];
    ++size_;
  }
}

namespace {

// A file read from the disk with its changed bytes laid over; writes change
// only those.
class OverlayBinaryFile final : public MemoryWrittenFile {
 public:
  OverlayBinaryFile(std::unique_ptr<BinaryFile> base, ChangedBytes& changes)
      : base_(std::move(base)), changes_(changes), length_(base_->LengthAtOpen()) {}

  int64_t LengthAtOpen() override { return length_; }
  // The file's length now, as the disk's files give it.
  int64_t Length() override { return base_->Length(); }

  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    const size_t got = base_->ReadAt(offset, out, n);
    changes_.Apply(offset, out, got);
    return got;
  }

  void WriteOver(int64_t offset, const uint8_t* data, const uint8_t* standing,
                 size_t n) override {
    changes_.Write(offset, data, standing, Inside(offset, n));
  }

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    n = Inside(offset, n);
    if (n == 0) return;
    std::vector<uint8_t> standing(n);
    ReadAt(offset, standing.data(), n);
    changes_.Write(offset, data, standing.data(), n);
  }

 private:
  // How many of the n bytes written at offset land: none before the start
  // and none past the end, as on the disk.
  size_t Inside(int64_t offset, size_t n) const {
    if (offset < 0 || offset >= length_) return 0;
    return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
  }

  std::unique_ptr<BinaryFile> base_;
  ChangedBytes& changes_;
  int64_t length_;
};

}  // namespace

std::unique_ptr<MemoryWrittenFile> OverlayFile(std::unique_ptr<BinaryFile> base,
                                               ChangedBytes& changes) {
  return std::make_unique<OverlayBinaryFile>(std::move(base), changes);
}

OverlaySceneryOpener::OverlaySceneryOpener(Disk& disk, std::string scenery_dir)
    : DiskSceneryOpener(disk, std::move(scenery_dir)) {}

OverlaySceneryOpener::~OverlaySceneryOpener() = default;

DiskSceneryOpener::OpenedFile OverlaySceneryOpener::OpenFile(const std::string& path) {
  std::unique_ptr<BinaryFile> base = disk_.OpenBinaryReadOnly(path);
  std::unique_ptr<MemoryWrittenFile> file =
      OverlayFile(std::move(base), overlays_[disk_.Identity(path)]);
  MemoryWrittenFile* inMemory = file.get();
  return {std::move(file), inMemory};
}

const ChangedBytes* OverlaySceneryOpener::Changes(const std::string& path) const {
  const auto it = overlays_.find(disk_.Identity(path));
  return it == overlays_.end() || it->second.size() == 0 ? nullptr : &it->second;
}

void OverlaySceneryOpener::Forget(const std::string& path) {
  LetGo();
  overlays_.erase(disk_.Identity(path));
}

size_t OverlaySceneryOpener::HeldBytes() const {
  size_t held = 0;
  for (const auto& [identity, changes] : overlays_) held += changes.size();
  return held;
}

}  // namespace zw
