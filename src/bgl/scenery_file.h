// Access to one open scenery file: positioned reads (zero past the end, a
// short-read flag) and writes clipped to the file, and the header fields.
// Every read shows every earlier write, also one still held back.
#ifndef ZONEWIPE_BGL_SCENERY_FILE_H_
#define ZONEWIPE_BGL_SCENERY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/disk.h"

namespace zw {

class SceneryFile {
 public:
  virtual ~SceneryFile() = default;
  virtual int64_t Length() const = 0;
  // Reads n bytes at offset; bytes past the end read as zero. Returns false
  // when the read was short (ran past the end). An offset below 0 throws
  // PlatformError.
  virtual bool Read(int64_t offset, uint8_t* out, size_t n) = 0;
  // Writes the bytes that lie inside the file; the rest are dropped. A file
  // may hold writes back, to write neighbouring ones with one call.
  virtual void Write(int64_t offset, const uint8_t* data, size_t n) = 0;
  // Writes out what the file holds back; a failure throws PlatformError.
  // A file destroyed without it writes out what it can, without a word: it
  // is let go so only on a failure's way out.
  virtual void Flush() {}

  // Read, with the bytes of the current view served in line: the walks make
  // several small reads per record, and most of them land in the view.
  bool Get(int64_t offset, uint8_t* out, size_t n) {
    const uint64_t i = static_cast<uint64_t>(offset - viewBegin_);
    if (i < viewSize_ && n <= viewSize_ - i) {
      std::memcpy(out, view_ + i, n);
      return true;
    }
    return Read(offset, out, n);
  }
  uint8_t ReadByte(int64_t offset) {
    // An offset below the view wraps round to a large index.
    const uint64_t i = static_cast<uint64_t>(offset - viewBegin_);
    if (i < viewSize_) return view_[i];
    uint8_t b = 0;
    Read(offset, &b, 1);
    return b;
  }
  int16_t ReadInt16(int64_t offset);
  int32_t ReadInt32(int64_t offset);

  // The n bytes at offset without a copy when the view holds them all, else
  // Read into `buffer` (n bytes); returns where the bytes are and sets
  // `whole` to false when the read was short. The bytes stay valid until
  // the next Read, Get, ReadByte or Fetch outside the view; they need not
  // show the writes made after the call.
  const uint8_t* Fetch(int64_t offset, size_t n, uint8_t* buffer, bool& whole) {
    whole = true;
    const uint64_t i = static_cast<uint64_t>(offset - viewBegin_);
    if (i < viewSize_ && n <= viewSize_ - i) return view_ + i;
    whole = Read(offset, buffer, n);
    return buffer;
  }
  const uint8_t* Fetch(int64_t offset, size_t n, uint8_t* buffer) {
    bool whole;
    return Fetch(offset, n, buffer, whole);
  }

  // The current view: the file's bytes [begin, begin + size) at data.
  struct Window {
    const uint8_t* data;
    int64_t begin;
    uint64_t size;
  };
  Window View() const { return {view_, viewBegin_, viewSize_}; }

 protected:
  // Makes the bytes [begin, end) of the file, which must lie inside it and
  // which `data` holds, the view; Get then returns them without calling
  // Read. The implementation keeps `data` current (its own writes included)
  // until it sets another view or clears it. No view by default.
  void SetView(const uint8_t* data, int64_t begin, int64_t end) {
    view_ = data;
    viewBegin_ = begin;
    viewSize_ = static_cast<uint64_t>(end - begin);
  }
  void ClearView() { SetView(nullptr, 0, 0); }

 private:
  const uint8_t* view_ = nullptr;
  int64_t viewBegin_ = 0;
  uint64_t viewSize_ = 0;
};

// A file whose writes stay in memory, never reaching the disk: each write is
// handed over at once with the bytes it replaces, as the file reads them
// now, which spares it reading them again. Writing it never changes the
// file on disk, so nothing is held back or joined.
class MemoryWrittenFile : public BinaryFile {
 public:
  virtual void WriteOver(int64_t offset, const uint8_t* data, const uint8_t* standing,
                         size_t n) = 0;
};

// Opens scenery files by their bare names (the directory is the opener's).
class SceneryOpener {
 public:
  virtual ~SceneryOpener() = default;
  virtual std::unique_ptr<SceneryFile> Open(const std::string& name) = 0;
  // The editor calls on the file opened last are over: what the opener
  // keeps open for the next call on it is closed.
  virtual void LetGo() {}
};

// Scenery files on a Disk, below `scenery_dir` (empty or ending in "/").
// Reads go through windows of the file held in memory; writes are held back
// and written in spans (Flush). Once an editor call is over, the file stays
// open with its windows until the next Open: one of the same name goes on
// with them, as nothing else writes the file during a run; any other name,
// LetGo and the opener's end close it. The window buffers are kept for the
// next file the opener opens.
class DiskSceneryOpener : public SceneryOpener {
 public:
  DiskSceneryOpener(Disk& disk, std::string scenery_dir);
  ~DiskSceneryOpener() override;
  std::unique_ptr<SceneryFile> Open(const std::string& name) override;
  void LetGo() override;

  struct BufferPool;

 protected:
  // A file opened for the editors: `file`, and, when its writes stay in
  // memory, the same file as a MemoryWrittenFile, which its writes are then
  // handed to.
  struct OpenedFile {
    std::unique_ptr<BinaryFile> file;
    MemoryWrittenFile* inMemory = nullptr;
  };
  // The file at `path` for positioned reading and writing.
  virtual OpenedFile OpenFile(const std::string& path);
  Disk& disk_;

 private:
  std::string scenery_dir_;
  std::shared_ptr<BufferPool> pool_;
};

// Opens the scenery file `name` (a bare name) for an editor call.
inline std::unique_ptr<SceneryFile> OpenSceneryFile(SceneryOpener& opener,
                                                    const std::string& name) {
  return opener.Open(name);
}

// The header's signed 32-bit section pointer at `offset` (missing bytes of a
// short file read as zero).
int32_t ReadSectionPointer(SceneryFile& file, int64_t offset);

}  // namespace zw

#endif  // ZONEWIPE_BGL_SCENERY_FILE_H_
