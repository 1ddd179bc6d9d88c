#include "support/memory_scenery_file.h"

#include <algorithm>
#include <cstring>

#include "platform/platform_error.h"

namespace zw {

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
  return std::make_unique<MemorySceneryFile>(it->second, withView);
}

}  // namespace zw
