#include "platform/posix_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace zw {
namespace {

constexpr size_t kSize = 64 << 10;

// A scratch file of kSize bytes, each its offset's low byte, open for
// reading and writing.
struct MappedFileTest : ::testing::Test {
  void SetUp() override {
    char pattern[] = "/tmp/zonewipe-map-XXXXXX";
    fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    path = pattern;
    std::string bytes(kSize, '\0');
    for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i);
    ASSERT_EQ(write(fd, bytes.data(), kSize), static_cast<ssize_t>(kSize));
  }
  void TearDown() override {
    close(fd);
    unlink(path.c_str());
  }
  int fd = -1;
  std::string path;
};

// The mapping shows the file's bytes and the writes made to it; once the
// file is cut short, a read of a page past the new end gives zero bytes
// instead of ending the process, and the mapping says it faulted. Another
// mapping alive at the time is not touched.
TEST_F(MappedFileTest, APageGoneReadsAsZeroAndMarksTheMapping) {
  std::unique_ptr<MappedBytes> map = MapFileReadOnly(fd, kSize);
  std::unique_ptr<MappedBytes> other = MapFileReadOnly(fd, 4096);
  ASSERT_TRUE(map && other);
  EXPECT_EQ(map->size(), kSize);
  EXPECT_EQ(map->data()[40000], static_cast<uint8_t>(40000));
  const uint8_t x = 0xEE;
  ASSERT_EQ(pwrite(fd, &x, 1, 50000), 1);
  EXPECT_EQ(map->data()[50000], 0xEE);
  EXPECT_FALSE(map->Faulted());

  ASSERT_EQ(ftruncate(fd, 8192), 0);
  const volatile uint8_t* bytes = map->data();
  EXPECT_EQ(bytes[100], 100);  // still in the file
  EXPECT_FALSE(map->Faulted());
  EXPECT_EQ(bytes[40000], 0);
  EXPECT_TRUE(map->Faulted());
  EXPECT_EQ(bytes[kSize - 1], 0);
  EXPECT_EQ(bytes[100], 100);  // pages before the one that faulted stay
  EXPECT_FALSE(other->Faulted());
  EXPECT_EQ(other->data()[7], 7);

  // A new mapping of the same slot starts unmarked.
  map.reset();
  std::unique_ptr<MappedBytes> again = MapFileReadOnly(fd, 8192);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->Faulted());
  EXPECT_EQ(again->data()[8191], static_cast<uint8_t>(8191));
}

// A bus error that is not a read of one of these mappings ends the process
// by the signal as before: a fault in memory mapped otherwise, and the
// signal sent by a process.
TEST_F(MappedFileTest, OtherBusErrorsStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::unique_ptr<MappedBytes> ours = MapFileReadOnly(fd, kSize);
        void* plain = mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
        if (!ours || plain == MAP_FAILED) std::_Exit(3);
        if (ftruncate(fd, 0) != 0) std::_Exit(4);
        const volatile uint8_t* bytes = static_cast<const uint8_t*>(plain);
        (void)bytes[100];
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGBUS), "");
  EXPECT_EXIT(
      {
        const std::unique_ptr<MappedBytes> ours = MapFileReadOnly(fd, kSize);
        if (!ours) std::_Exit(3);
        kill(getpid(), SIGBUS);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGBUS), "");
}

// A size of zero, or a descriptor that cannot be mapped, gives no mapping.
TEST_F(MappedFileTest, NothingToMapGivesNoMapping) {
  EXPECT_EQ(MapFileReadOnly(fd, 0), nullptr);
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  EXPECT_EQ(MapFileReadOnly(pipes[0], 4096), nullptr);
  close(pipes[0]);
  close(pipes[1]);
}

}  // namespace
}  // namespace zw
