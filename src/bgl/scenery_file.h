// Access to one open scenery file: positioned reads (zero past the end, a
// short-read flag) and writes clipped to the file, and the header fields.
#ifndef ZONEWIPE_BGL_SCENERY_FILE_H_
#define ZONEWIPE_BGL_SCENERY_FILE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  // Writes the bytes that lie inside the file; the rest are dropped.
  virtual void Write(int64_t offset, const uint8_t* data, size_t n) = 0;

  uint8_t ReadByte(int64_t offset);
  int16_t ReadInt16(int64_t offset);
  int32_t ReadInt32(int64_t offset);
};

// Opens scenery files by their bare names (the directory is the opener's).
class SceneryOpener {
 public:
  virtual ~SceneryOpener() = default;
  virtual std::unique_ptr<SceneryFile> Open(const std::string& name) = 0;
};

// Scenery files on a Disk, below `scenery_dir` (empty or ending in "/").
// Reads go through a block cache, writes straight to the file.
class DiskSceneryOpener : public SceneryOpener {
 public:
  DiskSceneryOpener(Disk& disk, std::string scenery_dir)
      : disk_(disk), scenery_dir_(std::move(scenery_dir)) {}
  std::unique_ptr<SceneryFile> Open(const std::string& name) override;

 private:
  Disk& disk_;
  std::string scenery_dir_;
};

// A scenery file held in memory; edits change the vector in place.
class MemorySceneryFile : public SceneryFile {
 public:
  explicit MemorySceneryFile(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int64_t Length() const override { return static_cast<int64_t>(bytes_.size()); }
  bool Read(int64_t offset, uint8_t* out, size_t n) override;
  void Write(int64_t offset, const uint8_t* data, size_t n) override;

 private:
  std::vector<uint8_t>& bytes_;
};

// Named in-memory scenery files; counts the opens.
class MemorySceneryOpener : public SceneryOpener {
 public:
  std::unique_ptr<SceneryFile> Open(const std::string& name) override;
  std::map<std::string, std::vector<uint8_t>> files;
  int opens = 0;
};

// The header's signed 32-bit section pointer at `offset` (missing bytes of a
// short file read as zero).
int32_t ReadSectionPointer(SceneryFile& file, int64_t offset);

// Three bytes, little-endian, two's complement.
int32_t DecodePosition24(const uint8_t* bytes);

// Header offsets of the section pointers.
inline constexpr int64_t kVorIlsSectionOffset = 18;
inline constexpr int64_t kTexSection1Offset = 26;  // level n at 26 + 4(n-1)
inline constexpr int64_t kSceneSectionOffset = 58;
inline constexpr int64_t kComSectionOffset = 74;
inline constexpr int64_t kNdbSectionOffset = 78;
inline constexpr int64_t kMarkerSectionOffset = 102;

}  // namespace zw

#endif  // ZONEWIPE_BGL_SCENERY_FILE_H_
