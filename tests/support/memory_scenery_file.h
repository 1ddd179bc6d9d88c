// Scenery files held in memory, for tests: edits change the bytes in place.
#ifndef ZONEWIPE_TESTS_SUPPORT_MEMORY_SCENERY_FILE_H_
#define ZONEWIPE_TESTS_SUPPORT_MEMORY_SCENERY_FILE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bgl/scenery_file.h"

namespace zw {

// A scenery file held in memory; edits change the vector in place. The
// whole file is the view, unless `with_view` is false: then every read goes
// through Read.
class MemorySceneryFile : public SceneryFile {
 public:
  explicit MemorySceneryFile(std::vector<uint8_t>& bytes, bool with_view = true)
      : bytes_(bytes) {
    if (with_view && !bytes.empty())
      SetView(bytes.data(), 0, static_cast<int64_t>(bytes.size()));
  }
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
  bool withView = true;  // for the files it opens
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_MEMORY_SCENERY_FILE_H_
