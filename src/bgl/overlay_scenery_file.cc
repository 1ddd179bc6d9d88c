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

void ChangedBytes::Write(int64_t offset, const uint8_t* data, const uint8_t* base, size_t n) {
  const int64_t end = offset + static_cast<int64_t>(n);
  // The bytes held already in the range take the value written, or, written
  // back as the file has them, are held no more.
  for (auto it = chunks_.lower_bound(offset >> kChunkBits);
       it != chunks_.end() && (it->first << kChunkBits) < end;) {
    Chunk& chunk = it->second;
    const int64_t first = it->first << kChunkBits;
    for (int i = 0; i < kChunk; ++i) {
      const int64_t at = first + i;
      if (!(chunk.held >> i & 1) || at < offset || at >= end) continue;
      const size_t k = static_cast<size_t>(at - offset);
      if (data[k] != base[k]) {
        chunk.bytes[i] = data[k];
      } else {
        chunk.held = static_cast<uint16_t>(chunk.held & ~(1u << i));
        --size_;
      }
    }
    it = chunk.held == 0 ? chunks_.erase(it) : std::next(it);
  }
  // Then the bytes that differ from the file's. A run of neighbouring
  // records written with one call is mostly unchanged bytes between them,
  // which cost only the comparison.
  Chunk* chunk = nullptr;
  int64_t chunk_key = -1;
  for (size_t k = 0; k < n; ++k) {
    if (data[k] == base[k]) continue;
    const int64_t at = offset + static_cast<int64_t>(k);
    if ((at >> kChunkBits) != chunk_key) {
      chunk_key = at >> kChunkBits;
      chunk = &chunks_[chunk_key];
    }
    const int i = static_cast<int>(at & (kChunk - 1));
    const uint16_t bit = static_cast<uint16_t>(1u << i);
    if (!(chunk->held & bit)) {
      chunk->held |= bit;
      ++size_;
    }
    chunk->bytes[i] = data[k];
  }
}

namespace {

// A file read from the disk with its changed bytes laid over; writes change
// only those.
class OverlayBinaryFile final : public BinaryFile {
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

  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    // Never past the end, as on the disk.
    if (offset < 0 || offset >= length_) return;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
    std::vector<uint8_t> base(n);
    base_->ReadAt(offset, base.data(), n);
    changes_.Write(offset, data, base.data(), n);
  }

 private:
  std::unique_ptr<BinaryFile> base_;
  ChangedBytes& changes_;
  int64_t length_;
};

}  // namespace

OverlaySceneryOpener::OverlaySceneryOpener(Disk& disk, std::string scenery_dir)
    : DiskSceneryOpener(disk, std::move(scenery_dir)) {}

OverlaySceneryOpener::~OverlaySceneryOpener() = default;

std::unique_ptr<BinaryFile> OverlaySceneryOpener::OpenFile(const std::string& path) {
  std::unique_ptr<BinaryFile> base = disk_.OpenBinaryReadOnly(path);
  ChangedBytes& changes = overlays_[disk_.Identity(path)];
  return std::make_unique<OverlayBinaryFile>(std::move(base), changes);
}

const ChangedBytes* OverlaySceneryOpener::Changes(const std::string& path) const {
  const auto it = overlays_.find(disk_.Identity(path));
  return it == overlays_.end() || it->second.size() == 0 ? nullptr : &it->second;
}

size_t OverlaySceneryOpener::HeldBytes() const {
  size_t held = 0;
  for (const auto& [identity, changes] : overlays_) held += changes.size();
  return held;
}

}  // namespace zw
