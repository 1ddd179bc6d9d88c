#include "bgl/scenery_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/platform_error.h"

namespace zw {

uint8_t SceneryFile::ReadByte(int64_t offset) {
  uint8_t b = 0;
  Read(offset, &b, 1);
  return b;
}

int16_t SceneryFile::ReadInt16(int64_t offset) {
  uint8_t b[2];
  Read(offset, b, 2);
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t SceneryFile::ReadInt32(int64_t offset) {
  uint8_t b[4];
  Read(offset, b, 4);
  uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(v);
}

int32_t ReadSectionPointer(SceneryFile& file, int64_t offset) {
  return file.ReadInt32(offset);
}

int32_t DecodePosition24(const uint8_t* b) {
  int32_t v = b[0] | (b[1] << 8) | (b[2] << 16);
  if (b[2] >= 128) v -= 16777216;
  return v;
}

namespace {

// The part [begin, end) of a request [offset, offset + n) inside a file of
// `length` bytes; empty when none of it is.
void Clip(int64_t offset, size_t n, int64_t length, int64_t& begin,
          int64_t& end) {
  begin = std::min(offset, length);
  end = std::min(offset + static_cast<int64_t>(n), length);
  if (end < begin) end = begin;
}

}  // namespace

bool MemorySceneryFile::Read(int64_t offset, uint8_t* out, size_t n) {
  if (offset < 0) throw PlatformError("cannot read before the start of a scenery file");
  int64_t begin, end;
  Clip(offset, n, Length(), begin, end);
  std::memset(out, 0, n);
  // An empty file has no data pointer to copy from, not even 0 bytes.
  if (end > begin)
    std::memcpy(out, bytes_.data() + begin, static_cast<size_t>(end - begin));
  return end - offset == static_cast<int64_t>(n);
}

void MemorySceneryFile::Write(int64_t offset, const uint8_t* data, size_t n) {
  if (offset < 0) throw PlatformError("cannot write before the start of a scenery file");
  int64_t begin, end;
  Clip(offset, n, Length(), begin, end);
  if (end > begin)
    std::memcpy(bytes_.data() + begin, data, static_cast<size_t>(end - begin));
}

std::unique_ptr<SceneryFile> MemorySceneryOpener::Open(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end()) throw PlatformError("cannot open " + name + ": no such file");
  ++opens;
  return std::make_unique<MemorySceneryFile>(it->second);
}

namespace {

// A scenery file on disk. Reads are served from cached blocks of kBlock
// bytes, so a walk over small records costs one system call per block;
// writes go straight to the file and update the cached copy.
class CachedSceneryFile : public SceneryFile {
 public:
  CachedSceneryFile(std::unique_ptr<BinaryFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)), length_(file_->Length()) {}

  int64_t Length() const override { return length_; }

  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    if (offset < 0)
      throw PlatformError("cannot read " + path_ + ": offset " +
                          std::to_string(offset) + " lies before the start of the file");
    std::memset(out, 0, n);
    int64_t begin, end;
    Clip(offset, n, length_, begin, end);
    while (begin < end) {
      int64_t block = begin / kBlock;
      const std::vector<uint8_t>& data = Block(block);
      int64_t in_block = begin - block * kBlock;
      int64_t take = std::min<int64_t>(end - begin,
                                       static_cast<int64_t>(data.size()) - in_block);
      if (take <= 0) break;  // the file shrank under us: the rest reads as zero
      std::memcpy(out + (begin - offset), data.data() + in_block,
                  static_cast<size_t>(take));
      begin += take;
    }
    return offset + static_cast<int64_t>(n) <= length_;
  }

  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    if (offset < 0)
      throw PlatformError("cannot write " + path_ + ": offset " +
                          std::to_string(offset) + " lies before the start of the file");
    int64_t begin, end;
    Clip(offset, n, length_, begin, end);
    if (begin == end) return;
    file_->WriteAt(begin, data + (begin - offset), static_cast<size_t>(end - begin));
    for (int64_t pos = begin; pos < end;) {
      int64_t block = pos / kBlock;
      int64_t block_end = std::min(end, (block + 1) * kBlock);
      auto it = blocks_.find(block);
      if (it != blocks_.end()) {
        std::vector<uint8_t>& cached = it->second;
        int64_t in_block = pos - block * kBlock;
        int64_t take = std::min<int64_t>(block_end - pos,
                                         static_cast<int64_t>(cached.size()) - in_block);
        if (take > 0)
          std::memcpy(cached.data() + in_block, data + (pos - offset),
                      static_cast<size_t>(take));
      }
      pos = block_end;
    }
  }

 private:
  static constexpr int64_t kBlock = 1 << 16;
  static constexpr size_t kMaxBlocks = 64;

  const std::vector<uint8_t>& Block(int64_t block) {
    auto it = blocks_.find(block);
    if (it != blocks_.end()) return it->second;
    // Keep memory bounded: the walks move mostly forward, so dropping
    // everything when the cache is full costs little.
    if (blocks_.size() >= kMaxBlocks) blocks_.clear();
    int64_t start = block * kBlock;
    size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, length_ - start));
    std::vector<uint8_t> data(want);
    size_t got = file_->ReadAt(start, data.data(), want);
    data.resize(got);
    return blocks_.emplace(block, std::move(data)).first->second;
  }

  std::unique_ptr<BinaryFile> file_;
  std::string path_;
  int64_t length_;
  std::unordered_map<int64_t, std::vector<uint8_t>> blocks_;
};

}  // namespace

std::unique_ptr<SceneryFile> DiskSceneryOpener::Open(const std::string& name) {
  std::string path = scenery_dir_ + name;
  return std::make_unique<CachedSceneryFile>(disk_.OpenBinary(path), path);
}

}  // namespace zw
