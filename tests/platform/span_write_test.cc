#include "platform/span_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_error.h"

namespace zw {
namespace {

// A file of 32 bytes whose system calls go by a script: each call writes
// at most the next number of bytes in `calls` (0: it fails, "no room", or
// after the first failure "the disk went away" with `putBackFails`).
struct ScriptedCalls final : SpanCalls {
  bool MakeRoom(int64_t, size_t, std::string& reason) override {
    if (room) return true;
    reason = "no room";
    return false;
  }
  size_t WriteSome(int64_t offset, const uint8_t* data, size_t n, std::string& reason) override {
    const size_t allowed = made < calls.size() ? calls[made] : n;
    ++made;
    if (allowed == 0) {
      reason = failures++ == 0 || !putBackFails ? "no room" : "the disk went away";
      return 0;
    }
    n = std::min(n, allowed);
    std::memcpy(bytes.data() + offset, data, n);
    return n;
  }
  std::vector<uint8_t> bytes = std::vector<uint8_t>(32, 'o');
  std::vector<size_t> calls;
  size_t made = 0;
  int failures = 0;
  bool room = true;
  bool putBackFails = false;
};

// Eight new bytes at offset 10: written whole, or the file is as it was
// and the failure names the file and the reason.
TEST(SpanWriteTest, WholeOrPutBack) {
  struct Case {
    const char* name;
    std::vector<size_t> calls;
    bool room;
    bool putBackFails;
    bool whole;
    size_t callsMade;
    std::string failure;
  } cases[] = {
      {"one call", {}, true, false, true, 1, ""},
      {"short calls that finish", {3, 2, 1}, true, false, true, 4, ""},
      {"short call, then no room", {5, 0}, true, false, false, 3,
       "cannot write F.BGL: no room"},
      {"no room at the first call", {0}, true, false, false, 1, "cannot write F.BGL: no room"},
      {"no room made ahead", {}, false, false, false, 0, "cannot write F.BGL: no room"},
      {"the put-back fails too", {5, 0, 2, 0}, true, true, false, 4,
       "cannot write F.BGL: no room; the 5 bytes it had written from offset 10 on could not be "
       "put back: the disk went away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCalls file;
    file.calls = c.calls;
    file.room = c.room;
    file.putBackFails = c.putBackFails;
    const std::vector<uint8_t> before = file.bytes;
    const std::vector<uint8_t> data(8, 'n');
    std::string failure;
    try {
      WriteSpan(file, "F.BGL", 10, data.data(), data.size(), ReplacedBuffer(0, before.data()));
    } catch (const PlatformError& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(file.made, c.callsMade);
    std::vector<uint8_t> want = before;
    if (c.whole) std::fill(want.begin() + 10, want.begin() + 18, 'n');
    if (c.putBackFails) std::fill(want.begin() + 12, want.begin() + 15, 'n');  // 2 of 5 put back
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()),
              std::string(want.begin(), want.end()));
  }
}

}  // namespace
}  // namespace zw
