// Scenery files on disk, read through windows held in memory; writes held
// back and written out in spans.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bgl/pending_writes.h"
#include "bgl/scenery_file.h"
#include "platform/disk.h"
#include "platform/platform_error.h"

namespace zw {

// What the opener keeps between editor calls: window buffers of kMaxWindow
// bytes and the memory of the held writes, handed from one open file to the
// next so that opening a file allocates nothing large, and the file the
// last call had open, with its windows, for the next call on the same file.
struct DiskSceneryOpener::BufferPool {
  static constexpr size_t kMaxWindow = size_t{1} << 16;

  struct Window {
    std::unique_ptr<uint8_t[]> data;
    int64_t begin = 0;  // file bytes [begin, end), all inside the file
    int64_t end = 0;
    uint64_t lastUse = 0;
  };
  struct OpenFile {
    std::unique_ptr<BinaryFile> file;
    MemoryWrittenFile* inMemory = nullptr;  // the file, when its writes stay in memory
    std::string path;
    int64_t length = 0;
    std::array<Window, 2> windows;
    PendingWrites::Memory writes;
    uint64_t uses = 0;
  };

  std::unique_ptr<uint8_t[]> Take() {
    if (free.empty()) return std::make_unique<uint8_t[]>(kMaxWindow);
    std::unique_ptr<uint8_t[]> buffer = std::move(free.back());
    free.pop_back();
    return buffer;
  }
  void Give(std::unique_ptr<uint8_t[]> buffer) {
    if (buffer) free.push_back(std::move(buffer));
  }

  // The file kept for `path`, or null; another file kept is closed.
  std::unique_ptr<OpenFile> Reopen(const std::string& path) {
    if (kept && kept->path == path) return std::move(kept);
    LetGo();
    return nullptr;
  }
  void Keep(std::unique_ptr<OpenFile> file) {
    LetGo();
    kept = std::move(file);
  }
  // Closes the file kept, its buffers back in the pool.
  void LetGo() {
    if (!kept) return;
    for (Window& w : kept->windows) Give(std::move(w.data));
    freeWrites = std::move(kept->writes);
    kept.reset();
  }

  std::vector<std::unique_ptr<uint8_t[]>> free;
  PendingWrites::Memory freeWrites;
  std::unique_ptr<OpenFile> kept;
};

namespace {

using BufferPool = DiskSceneryOpener::BufferPool;

PlatformError ReadBeforeStart(const std::string& path, int64_t offset) {
  return PlatformError("cannot read " + ShownPath(path) + ": offset " + std::to_string(offset) +
                       " lies before the start of the file");
}

// A scenery file on disk. Reads are served from two windows of the file, each
// a run of consecutive bytes read with one system call: the walks move
// forward through one region (the texture walk through two: the row
// directory and the runs). A window fetched to go on where the walk left off
// is twice as large as the one before, from a small first one (the header)
// up to kMaxWindow, so a small file costs little more than its sections and
// a large one a system call per 64 KiB; a file no larger than kMaxWindow is
// read whole at its first read, as the editor calls after the first find it
// in their windows. Writes go into the windows at once and to the file in
// spans. Both windows stay in the core's second-level cache: with windows of
// 256 KiB a large file was edited about a fifth slower, the copy out of the
// page cache and the walk over it evicting each other. Once the editor call
// is over, the open file and its windows go back to the opener for the next
// call on the same file.
class CachedSceneryFile final : public SceneryFile {
 public:
  using OpenFile = BufferPool::OpenFile;
  using Window = BufferPool::Window;

  CachedSceneryFile(std::unique_ptr<OpenFile> open, std::shared_ptr<BufferPool> pool)
      : open_(std::move(open)),
        file_(*open_->file),
        path_(open_->path),
        length_(open_->length),
        windows_(open_->windows),
        pool_(std::move(pool)),
        pending_(file_, path_, length_, open_->writes),
        inMemory_(open_->inMemory) {}

  ~CachedSceneryFile() override {
    try {
      pending_.Flush();
    } catch (const PlatformError&) {
      // Only Flush reports: a file let go without it is on a failure's way out.
      return;
    }
    pool_->Keep(std::move(open_));
  }

  void Flush() override {
    pending_.Flush();
    // Writes that stay in memory are checked once per pass, as they never
    // reach the disk: a file whose size changed meanwhile was being written
    // by someone else.
    if (wroteInMemory_) {
      wroteInMemory_ = false;
      if (file_.Length() != length_) throw PendingWrites::ChangedSize(path_);
    }
  }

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
    if (inMemory_) return WriteInMemory(offset, data, n);
    // The bytes between the span held and this write are at hand when a
    // window holds them.
    const auto [begin, end] =
        pending_.Take(offset, data, n, [&](int64_t from, size_t count) -> const uint8_t* {
          for (const Window& w : windows_)
            if (from >= w.begin && from + static_cast<int64_t>(count) <= w.end)
              return w.data.get() + (from - w.begin);
          return nullptr;
        });
    if (begin < end) ShowInWindows(begin, end, data + (begin - offset));
  }

 private:
  static constexpr int64_t kFirstWindow = 512;
  static constexpr int64_t kSecondWindow = 16 << 10;
  static constexpr int64_t kMaxWindow = static_cast<int64_t>(BufferPool::kMaxWindow);

  // Puts the bytes [begin, end) written, at `data`, into the windows.
  void ShowInWindows(int64_t begin, int64_t end, const uint8_t* data) {
    for (Window& w : windows_) {
      const int64_t from = std::max(begin, w.begin);
      const int64_t to = std::min(end, w.end);
      if (from < to)
        std::memcpy(w.data.get() + (from - w.begin), data + (from - begin),
                    static_cast<size_t>(to - from));
    }
  }

  // A write to a file whose writes stay in memory: handed over at once, with
  // the bytes it replaces as a window holds them. A record that straddles
  // two windows has them read from the file again, which leaves the windows
  // and the view as the walk has them.
  void WriteInMemory(int64_t offset, const uint8_t* data, size_t n) {
    if (offset < 0) throw PendingWrites::BeforeStart(path_, offset);
    const int64_t first = std::min(offset, length_);
    const int64_t last = std::min(offset + static_cast<int64_t>(n), length_);
    if (first >= last) return;
    const size_t size = static_cast<size_t>(last - first);
    data += first - offset;
    const uint8_t* standing = nullptr;
    for (const Window& w : windows_)
      if (first >= w.begin && last <= w.end) standing = w.data.get() + (first - w.begin);
    std::vector<uint8_t> read;
    if (!standing) {
      read.resize(size);
      file_.ReadAt(first, read.data(), size);
      standing = read.data();
    }
    inMemory_->WriteOver(first, data, standing, size);
    wroteInMemory_ = true;
    ShowInWindows(first, last, data);
  }

  void Use(Window& w) {
    w.lastUse = ++open_->uses;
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
    const int64_t from = length_ <= kMaxWindow ? 0 : pos;
    const int64_t size = std::min(nextSize_, length_ - from);
    nextSize_ = nextSize_ == kFirstWindow ? kSecondWindow : std::min(2 * nextSize_, kMaxWindow);
    w.begin = from;
    w.end = from;  // empty while the read is under way, should it throw
    const size_t got = file_.ReadAt(from, w.data.get(), static_cast<size_t>(size));
    pending_.Apply(from, w.data.get(), got);
    w.end = from + static_cast<int64_t>(got);
    return w;
  }

  std::unique_ptr<OpenFile> open_;
  BinaryFile& file_;
  const std::string& path_;
  const int64_t length_;
  std::array<Window, 2>& windows_;
  std::shared_ptr<BufferPool> pool_;
  PendingWrites pending_;
  MemoryWrittenFile* inMemory_;  // the file, when its writes stay in memory
  bool wroteInMemory_ = false;
  // A small file is read whole at once.
  int64_t nextSize_ = length_ <= kMaxWindow ? kMaxWindow : kFirstWindow;
};

}  // namespace

DiskSceneryOpener::DiskSceneryOpener(Disk& disk, std::string scenery_dir)
    : disk_(disk),
      scenery_dir_(std::move(scenery_dir)),
      pool_(std::make_shared<BufferPool>()) {}

DiskSceneryOpener::~DiskSceneryOpener() = default;

std::unique_ptr<SceneryFile> DiskSceneryOpener::Open(const std::string& name) {
  std::string path = scenery_dir_ + name;
  std::unique_ptr<BufferPool::OpenFile> open = pool_->Reopen(path);
  if (!open) {
    open = std::make_unique<BufferPool::OpenFile>();
    OpenedFile opened = OpenFile(path);
    open->file = std::move(opened.file);
    open->inMemory = opened.inMemory;
    open->length = open->file->LengthAtOpen();
    open->path = std::move(path);
    open->writes = std::move(pool_->freeWrites);
  }
  return std::make_unique<CachedSceneryFile>(std::move(open), pool_);
}

void DiskSceneryOpener::LetGo() { pool_->LetGo(); }

DiskSceneryOpener::OpenedFile DiskSceneryOpener::OpenFile(const std::string& path) {
  return {disk_.OpenBinary(path)};
}

}  // namespace zw
