#include "bgl/pending_writes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform_error.h"

namespace zw {
namespace {

// A file in memory that records its system calls.
struct RecordingFile : BinaryFile {
  explicit RecordingFile(size_t size) {
    for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
  }
  int64_t Length() override {
    ++lengthCalls;
    return static_cast<int64_t>(bytes.size());
  }
  // Held writes read the file only for the bytes a write replaces that are
  // not at hand.
  size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
    ++reads;
    std::memcpy(out, bytes.data() + offset, n);
    return n;
  }
  void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
    if (failWrites) throw PlatformError("cannot write F.BGL: No space left on device");
    writes.emplace_back(offset, n);
    std::memcpy(bytes.data() + offset, data, n);
  }
  // The bytes a write is told it replaces are the file's before it.
  void WriteReplacing(int64_t offset, const uint8_t* data, size_t n,
                      const ReplacedBytes& replaced) override {
    std::vector<uint8_t> told(n);
    replaced.Get(offset, told.data(), n);
    EXPECT_TRUE(std::equal(told.begin(), told.end(), bytes.begin() + offset))
        << "the write at " << offset;
    WriteAt(offset, data, n);
  }
  std::vector<uint8_t> bytes;
  std::vector<std::pair<int64_t, size_t>> writes;  // offset, size
  int lengthCalls = 0;
  int reads = 0;
  bool failWrites = false;
};

constexpr int64_t kFile = 300000;
constexpr int64_t kGap = PendingWrites::kMaxGap;
static_assert(PendingWrites::kMaxSpan == 65536 && kGap > 4000 && kGap < 29000);

std::vector<int64_t> EveryFourThousand(int64_t last) {
  std::vector<int64_t> offsets;
  for (int64_t at = 0; at <= last; at += 4000) offsets.push_back(at);
  return offsets;
}

// Writes of `n` bytes at the offsets (0xA0, 0xA1, ... in turn), with the
// bytes between at hand or not, as a view of the file that shows the
// writes held; then a flush. The file must end with exactly those bytes
// changed, in the system writes listed, each told the bytes it replaces.
TEST(PendingWritesTest, NeighboursShareOneWriteAndOthersDoNot) {
  struct Case {
    const char* name;
    std::vector<int64_t> offsets;
    size_t n;
    bool atHand;
    std::vector<std::pair<int64_t, size_t>> writes;
  } cases[] = {
      {"apart by less than the gap", {1000, 1100}, 6, true, {{1000, 106}}},
      {"apart by the gap", {1000, 1006 + kGap}, 6, true, {{1000, 12 + kGap}}},
      {"apart by more than the gap", {1000, 1007 + kGap}, 6, true, {{1000, 6}, {1007 + kGap, 6}}},
      {"below the span", {5000, 4000, 3000}, 6, true, {{3000, 2006}}},
      {"overlapping", {2000, 2003, 1998}, 6, true, {{1998, 11}}},
      {"overlapping, not at hand", {2000, 2003, 1998}, 6, false, {{1998, 11}}},
      {"in between not at hand", {1000, 1100}, 6, false, {{1000, 6}, {1100, 6}}},
      {"touching, nothing in between", {1000, 1006}, 6, false, {{1000, 12}}},
      {"a span would outgrow its bound", EveryFourThousand(68000), 6, true,
       {{0, 64006}, {68000, 6}}},
      {"far apart, back and forth", {30000, 100, 30000}, 6, true,
       {{30000, 6}, {100, 6}, {30000, 6}}},
      {"cut at the end of the file", {kFile - 4, kFile + 10}, 6, true, {{kFile - 4, 4}}},
      {"too large to hold", {1000, 2000}, 65546, true, {{1000, 65546}, {2000, 65546}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFile file(kFile);
    std::vector<uint8_t> want = file.bytes;
    PendingWrites pending(file, "F.BGL", kFile);
    std::vector<uint8_t> view = file.bytes;
    uint8_t value = 0xA0;
    for (const int64_t at : c.offsets) {
      const std::vector<uint8_t> data(c.n, value++);
      const auto [first, last] = pending.Take(at, data.data(), c.n, [&](int64_t from, size_t) {
        return c.atHand ? view.data() + from : nullptr;
      });
      EXPECT_EQ(first, std::min(at, kFile));
      EXPECT_EQ(last, std::min(at + static_cast<int64_t>(c.n), kFile));
      for (int64_t i = first; i < last; ++i) want[static_cast<size_t>(i)] = data[0];
      view = want;
    }
    pending.Flush();
    EXPECT_EQ(file.writes, c.writes);
    EXPECT_EQ(file.bytes, want);
    EXPECT_EQ(file.lengthCalls, static_cast<int>(c.writes.size()));  // one check per write
    EXPECT_EQ(file.reads, c.atHand ? 0 : static_cast<int>(c.offsets.size()));
    EXPECT_EQ(pending.begin(), pending.end());
  }
}

// The bytes held show in a read laid over the file's: only those inside the
// read, at their place.
TEST(PendingWritesTest, HeldBytesAreLaidOverReads) {
  RecordingFile file(kFile);
  PendingWrites pending(file, "F.BGL", kFile);
  const uint8_t data[4] = {1, 2, 3, 4};
  auto atHand = [&](int64_t from, size_t) { return file.bytes.data() + from; };
  pending.Take(100, data, 4, atHand);
  pending.Take(110, data, 4, atHand);
  std::vector<uint8_t> out(8, 0xEE);
  pending.Apply(98, out.data(), out.size());  // 98..105
  EXPECT_EQ(out, (std::vector<uint8_t>{0xEE, 0xEE, 1, 2, 3, 4, file.bytes[104], file.bytes[105]}));
  std::vector<uint8_t> edge(3, 0xEE);
  pending.Apply(112, edge.data(), edge.size());  // 112..114
  EXPECT_EQ(edge, (std::vector<uint8_t>{3, 4, 0xEE}));
  EXPECT_TRUE(file.writes.empty());
}

// A file whose size changed, or whose write fails: the flush throws, the
// spans written before stay written, the span held is let go (a second
// flush writes nothing), and an offset below 0 is refused.
TEST(PendingWritesTest, FailuresLetTheSpanGo) {
  const uint8_t data[2] = {9, 9};
  auto atHand = [](int64_t, size_t) -> const uint8_t* { return nullptr; };
  for (const bool resize : {true, false}) {
    SCOPED_TRACE(resize ? "size changed" : "write failed");
    RecordingFile file(kFile);
    PendingWrites pending(file, "F.BGL", kFile);
    pending.Take(10, data, 2, atHand);
    pending.Take(50000, data, 2, atHand);  // writes the first span out
    if (resize) file.bytes.resize(kFile - 1);
    else file.failWrites = true;
    try {
      pending.Flush();
      ADD_FAILURE() << "the flush went ahead";
    } catch (const PlatformError& e) {
      EXPECT_EQ(std::string(e.what()), resize
                                           ? "cannot write F.BGL: changed size while being edited"
                                           : "cannot write F.BGL: No space left on device");
    }
    file.failWrites = false;
    pending.Flush();
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, size_t>>{{10, 2}}));
  }
  RecordingFile file(kFile);
  PendingWrites pending(file, "F.BGL", kFile);
  EXPECT_THROW(pending.Take(-1, data, 2, atHand), PlatformError);
}

}  // namespace
}  // namespace zw
