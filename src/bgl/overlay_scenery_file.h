// Scenery files that read their bytes from a Disk and keep every write in
// memory: a dry run through the editors that changes no file.
#ifndef ZONEWIPE_BGL_OVERLAY_SCENERY_FILE_H_
#define ZONEWIPE_BGL_OVERLAY_SCENERY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "bgl/scenery_file.h"
#include "platform/disk.h"

namespace zw {

// The bytes that writes changed in one file, against the file's own bytes:
// a byte written back with the file's value is not held.
class ChangedBytes {
 public:
  // A copy starts with no chunk written last: the original's is a place in
  // another map.
  ChangedBytes() = default;
  ChangedBytes(const ChangedBytes& other) : chunks_(other.chunks_), size_(other.size_) {}
  ChangedBytes& operator=(const ChangedBytes& other) {
    chunks_ = other.chunks_;
    size_ = other.size_;
    last_ = chunks_.end();
    return *this;
  }

  // Puts the held bytes of [offset, offset + n) into `out`.
  void Apply(int64_t offset, uint8_t* out, size_t n) const;
  // Takes the bytes written at offset; `standing` holds the bytes there as
  // the file reads them now: its own, with the bytes held laid over (whose
  // own value it keeps).
  void Write(int64_t offset, const uint8_t* data, const uint8_t* standing, size_t n);
  // How many bytes it holds.
  size_t size() const { return size_; }

 private:
  static constexpr int kChunkBits = 4;
  static constexpr int64_t kChunk = int64_t{1} << kChunkBits;
  struct Chunk {
    uint8_t bytes[kChunk] = {};
    uint8_t own[kChunk] = {};  // the file's own value of each byte held
    uint16_t held = 0;         // bit i: bytes[i] is held
  };
  using Chunks = std::map<int64_t, Chunk>;
  // The chunk of `key`, or end() with `at` set to where it would go.
  Chunks::iterator Find(int64_t key, Chunks::iterator& at);

  Chunks chunks_;  // by offset >> kChunkBits
  size_t size_ = 0;
  // The chunk written last, or end(): writes come mostly in ascending order,
  // each in the chunk of the one before or the next.
  Chunks::iterator last_ = chunks_.end();
};

// `base` read with `changes` laid over; its writes change only `changes`
// (none lands before the start or past the end of `base`), never `base`.
std::unique_ptr<MemoryWrittenFile> OverlayFile(std::unique_ptr<BinaryFile> base,
                                               ChangedBytes& changes);

// Scenery files on a Disk, below `scenery_dir`, opened read-only (never for
// writing, never created); each file's writes go to its ChangedBytes, kept
// by the file's identity (device and inode) for every later open of it, by
// any of its names. Nothing is ever written to the disk. The files read
// through windows as DiskSceneryOpener's do.
class OverlaySceneryOpener : public DiskSceneryOpener {
 public:
  OverlaySceneryOpener(Disk& disk, std::string scenery_dir);
  ~OverlaySceneryOpener() override;

  // The bytes changed in the file at `path` (as the disk names it, with the
  // scenery folder); null when nothing was written to it.
  const ChangedBytes* Changes(const std::string& path) const;
  // The bytes held for all files.
  size_t HeldBytes() const;
  // Forgets every write to the file at `path`, as if none had been made;
  // what the opener keeps open is let go first.
  void Forget(const std::string& path);

 protected:
  OpenedFile OpenFile(const std::string& path) override;

 private:
  std::map<FileIdentity, ChangedBytes> overlays_;
};

}  // namespace zw

#endif  // ZONEWIPE_BGL_OVERLAY_SCENERY_FILE_H_
