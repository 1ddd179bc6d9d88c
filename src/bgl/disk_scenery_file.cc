// Scenery files on disk: read through a read-only mapping of the file, or
// through windows of it held in memory where the file is small or cannot be
// mapped; writes held back and written out in spans.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bgl/pending_writes.h"
#include "bgl/scenery_file.h"
#include "platform/platform_error.h"

namespace zw {

// Window buffers of kMaxWindow bytes, handed from one open file to the next
// so that opening a file allocates nothing large.
struct DiskSceneryOpener::BufferPool {
  static constexpr size_t kMaxWindow = size_t{1} << 16;

  std::unique_ptr<uint8_t[]> Take() {
    if (free.empty()) return std::make_unique<uint8_t[]>(kMaxWindow);
    std::unique_ptr<uint8_t[]> buffer = std::move(free.back());
    free.pop_back();
    return buffer;
  }
  void Give(std::unique_ptr<uint8_t[]> buffer) {
    if (buffer) free.push_back(std::move(buffer));
  }

  std::vector<std::unique_ptr<uint8_t[]>> free;
};

namespace {

using BufferPool = DiskSceneryOpener::BufferPool;

PlatformError ReadBeforeStart(const std::string& path, int64_t offset) {
  return PlatformError("cannot read " + path + ": offset " + std::to_string(offset) +
                       " lies before the start of the file");
}

// A scenery file on disk. Reads are served from two windows of the file, each
// a run of consecutive bytes read with one system call: the walks move
// forward through one region (the texture walk through two: the row
// directory and the runs). A window fetched to go on where the walk left off
// is twice as large as the one before, from a small first one (the header)
// up to kMaxWindow, so a small file costs little more than its sections and
// a large one a system call per 64 KiB. Writes go into the windows at once
// and to the file in spans. Both windows stay in the core's second-level
// cache: with windows of 256 KiB a large file was edited about a fifth
// slower, the copy out of the page cache and the walk over it evicting each
// other.
class CachedSceneryFile final : public SceneryFile {
 public:
  CachedSceneryFile(std::unique_ptr<BinaryFile> file, std::string path, int64_t length,
                    std::shared_ptr<BufferPool> pool)
      : file_(std::move(file)),
        path_(std::move(path)),
        length_(length),
        pool_(std::move(pool)),
        pending_(*file_, path_, length_) {}

  ~CachedSceneryFile() override {
    try {
      pending_.Flush();
    } catch (const PlatformError&) {
      // Only Flush reports: a file let go without it is on a failure's way out.
    }
    for (Window& w : windows_) pool_->Give(std::move(w.data));
  }

  void Flush() override { pending_.Flush(); }

  int64_t Length() const override { return length_; }

  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    if (offset < 0) throw ReadBeforeStart(path_, offset);
    const int64_t want = static_cast<int64_t>(n);
    for (Window& w : windows_) {
      if (offset >= w.begin && want <= w.end - offset && w.end > w.begin) {
        std::memcpy(out, w.data.get() + (offset - w.begin), n);
        Use(w);
        return true;
      }
    }
    std::memset(out, 0, n);
    int64_t begin = std::min(offset, length_);
    const int64_t end = std::min(offset + want, length_);
    while (begin < end) {
      Window& w = WindowAt(begin);
      if (w.end <= begin) break;  // the file shrank under us: the rest reads as zero
      const int64_t take = std::min(end, w.end) - begin;
      std::memcpy(out + (begin - offset), w.data.get() + (begin - w.begin),
                  static_cast<size_t>(take));
      begin += take;
      Use(w);
    }
    return offset + want <= length_;
  }

  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    // The bytes between the span held and this write are at hand when a
    // window holds them.
    const auto [begin, end] =
        pending_.Take(offset, data, n, [&](int64_t from, size_t count) -> const uint8_t* {
          for (const Window& w : windows_)
            if (from >= w.begin && from + static_cast<int64_t>(count) <= w.end)
              return w.data.get() + (from - w.begin);
          return nullptr;
        });
    for (Window& w : windows_) {
      const int64_t from = std::max(begin, w.begin);
      const int64_t to = std::min(end, w.end);
      if (from < to)
        std::memcpy(w.data.get() + (from - w.begin), data + (from - offset),
                    static_cast<size_t>(to - from));
    }
  }

 private:
  static constexpr int64_t kFirstWindow = 512;
  static constexpr int64_t kSecondWindow = 16 << 10;
  static constexpr int64_t kMaxWindow = static_cast<int64_t>(BufferPool::kMaxWindow);

  struct Window {
    std::unique_ptr<uint8_t[]> data;
    int64_t begin = 0;  // file bytes [begin, end), all inside the file
    int64_t end = 0;
    uint64_t lastUse = 0;
  };

  void Use(Window& w) {
    w.lastUse = ++uses_;
    SetView(w.data.get(), w.begin, w.end);
  }

  // A window that holds the byte at pos (0 <= pos < length_), or, when the
  // file has shrunk, an empty one there.
  Window& WindowAt(int64_t pos) {
    for (Window& w : windows_)
      if (pos >= w.begin && pos < w.end) return w;
    Window& w = windows_[0].lastUse <= windows_[1].lastUse ? windows_[0] : windows_[1];
    if (!w.data) w.data = pool_->Take();
    ClearView();  // the view may be this window's old bytes
    const int64_t size = std::min(nextSize_, length_ - pos);
    nextSize_ = nextSize_ == kFirstWindow ? kSecondWindow : std::min(2 * nextSize_, kMaxWindow);
    w.begin = pos;
    w.end = pos;  // empty while the read is under way, should it throw
    const size_t got = file_->ReadAt(pos, w.data.get(), static_cast<size_t>(size));
    pending_.Apply(pos, w.data.get(), got);
    w.end = pos + static_cast<int64_t>(got);
    return w;
  }

  std::unique_ptr<BinaryFile> file_;
  std::string path_;
  int64_t length_;
  std::shared_ptr<BufferPool> pool_;
  PendingWrites pending_;
  std::array<Window, 2> windows_;
  uint64_t uses_ = 0;
  int64_t nextSize_ = kFirstWindow;
};

// A scenery file on disk read through a read-only shared mapping: the walks
// step over the file's pages in place, with no copy. The mapping shows what
// is written to the file, but not the writes still held back, so the view
// never holds the span held: a read of its bytes goes through Read, which
// lays them over. The view reaches at most kViewReach bytes from the read
// that set it, so that a page that could not be read (zero bytes in the
// mapping from then on) is noticed within that many bytes of the walk.
class MappedSceneryFile final : public SceneryFile {
 public:
  MappedSceneryFile(std::unique_ptr<BinaryFile> file, std::unique_ptr<MappedBytes> map,
                    std::string path, int64_t length)
      : file_(std::move(file)),
        map_(std::move(map)),
        bytes_(map_->data()),
        path_(std::move(path)),
        length_(length),
        pending_(*file_, path_, length_) {}

  ~MappedSceneryFile() override {
    try {
      Flush();
    } catch (const PlatformError&) {
      // Only Flush reports: a file let go without it is on a failure's way out.
    }
  }

  int64_t Length() const override { return length_; }

  bool Read(int64_t offset, uint8_t* out, size_t n) override {
    if (offset < 0) throw ReadBeforeStart(path_, offset);
    CheckMapping();
    const int64_t end = offset + static_cast<int64_t>(n);
    const int64_t inside = std::max<int64_t>(0, std::min(end, length_) - offset);
    if (inside > 0) std::memcpy(out, bytes_ + offset, static_cast<size_t>(inside));
    std::memset(out + inside, 0, n - static_cast<size_t>(inside));
    pending_.Apply(offset, out, n);
    CheckMapping();  // the copy may have met a page that is gone
    ShowAround(offset);
    return end <= length_;
  }

  void Write(int64_t offset, const uint8_t* data, size_t n) override {
    CheckMapping();
    const auto [begin, end] = pending_.Take(
        offset, data, n, [&](int64_t from, size_t) { return bytes_ + from; });
    CheckMapping();  // the bytes that joined the span may come from a page that is gone
    if (begin < end) HideSpan();
  }

  void Flush() override {
    CheckMapping();
    pending_.Flush();
  }

 private:
  static constexpr int64_t kViewReach = 1 << 20;

  // A page of the mapping could not be read: what the walk read since may be
  // zero bytes in place of the file's, so what it held back is let go and the
  // run ends.
  void CheckMapping() {
    if (!map_->Faulted()) return;
    pending_.Drop();
    ClearView();
    throw PlatformError("cannot read " + path_ +
                        ": it changed size or could not be read while mapped");
  }

  // The view round `offset`, up to the span held on either side.
  void ShowAround(int64_t offset) {
    int64_t low = std::max<int64_t>(0, offset - kViewReach);
    int64_t high = std::min(length_, offset + kViewReach);
    const int64_t held = pending_.begin(), heldEnd = pending_.end();
    if (held < heldEnd) {
      if (offset >= held && offset < heldEnd) low = high;
      else if (heldEnd <= offset) low = std::max(low, heldEnd);
      else high = std::min(high, held);
    }
    if (offset >= length_ || low >= high) return ClearView();
    SetView(bytes_ + low, low, high);
  }

  // Takes the span held out of the view, keeping the part above it (the
  // walks go forward), else the part below.
  void HideSpan() {
    const Window v = View();
    const int64_t end = v.begin + static_cast<int64_t>(v.size);
    const int64_t held = pending_.begin(), heldEnd = pending_.end();
    if (v.size == 0 || end <= held || v.begin >= heldEnd) return;
    if (end > heldEnd) return SetView(bytes_ + heldEnd, heldEnd, end);
    if (v.begin < held) return SetView(bytes_ + v.begin, v.begin, held);
    ClearView();
  }

  std::unique_ptr<BinaryFile> file_;
  std::unique_ptr<MappedBytes> map_;
  const uint8_t* bytes_;
  std::string path_;
  int64_t length_;
  PendingWrites pending_;
};

}  // namespace

DiskSceneryOpener::DiskSceneryOpener(Disk& disk, std::string scenery_dir, int64_t map_from)
    : disk_(disk),
      scenery_dir_(std::move(scenery_dir)),
      map_from_(map_from),
      pool_(std::make_shared<BufferPool>()) {}

DiskSceneryOpener::~DiskSceneryOpener() = default;

std::unique_ptr<SceneryFile> DiskSceneryOpener::Open(const std::string& name) {
  std::string path = scenery_dir_ + name;
  std::unique_ptr<BinaryFile> file = OpenFile(path);
  const int64_t length = file->Length();
  if (length >= map_from_) {
    if (std::unique_ptr<MappedBytes> map = file->MapReadOnly(length))
      return std::make_unique<MappedSceneryFile>(std::move(file), std::move(map), std::move(path),
                                                 length);
  }
  return std::make_unique<CachedSceneryFile>(std::move(file), std::move(path), length, pool_);
}

std::unique_ptr<BinaryFile> DiskSceneryOpener::OpenFile(const std::string& path) {
  return disk_.OpenBinary(path);
}

}  // namespace zw
