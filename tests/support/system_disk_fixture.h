// The tests of the system's disk: a scratch folder, the current directory
// while a test runs, so that files are named as a run names them.
#ifndef ZONEWIPE_TESTS_SUPPORT_SYSTEM_DISK_FIXTURE_H_
#define ZONEWIPE_TESTS_SUPPORT_SYSTEM_DISK_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform_error.h"
#include "platform/system_disk.h"
#include "support/scratch_dir.h"

namespace zw {

struct SystemDiskTest : ::testing::Test {
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
  }
  void TearDown() override { std::filesystem::current_path(previous); }

  // A name in UTF-8 as the system's own path, on every system.
  static std::filesystem::path Native(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  // The full path of a file in the scratch folder.
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch.path() / Native(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(scratch.path() / Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The message of the PlatformError that `f` throws; empty when none.
  template <typename F>
  static std::string FailureOf(F f) {
    try {
      f();
    } catch (const PlatformError& e) {
      return e.what();
    }
    return "";
  }

  ScratchDir scratch{"zonewipe-disk"};
  const std::string dir = scratch.str();
  std::filesystem::path previous;
  SystemDisk disk;
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_SYSTEM_DISK_FIXTURE_H_
