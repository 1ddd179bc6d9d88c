// A fresh, empty folder under the system's temporary folder for a test,
// removed with its contents when the object goes.
#ifndef ZONEWIPE_TESTS_SUPPORT_SCRATCH_DIR_H_
#define ZONEWIPE_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace zw {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& stem) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / (stem + "-" + std::to_string(random() % 1000000000));
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) return;
      if (error) throw std::filesystem::filesystem_error("scratch folder", path_, error);
    }
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_SCRATCH_DIR_H_
