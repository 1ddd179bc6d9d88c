#include "preview/met_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "support/scratch_dir.h"

namespace zw::preview {
namespace {

using Group = std::vector<std::tuple<uint32_t, int64_t, int, int, double, uint32_t>>;

std::vector<Group> Groups(MetRecords& met) {
  std::vector<Group> groups;
  met.ForEachRecord([&](const Meeting* m, size_t n) {
    Group group;
    for (size_t i = 0; i < n; ++i)
      group.emplace_back(m[i].file, m[i].offset, m[i].level, m[i].kind, m[i].latitude, m[i].entry);
    groups.push_back(group);
  });
  return groups;
}

// Records come back one by one in file and offset order (then level and
// kind), each with all its meetings in the order they were added, whether
// they stayed in memory or went through the scratch file in many runs; and
// again on a second pass.
TEST(MetRecordsTest, HandsBackEachRecordWithItsMeetingsInOrder) {
  ScratchDir dir("zonewipe-met");
  std::mt19937 random(3);
  std::vector<Meeting> added;
  for (int i = 0; i < 5000; ++i) {
    Meeting m;
    m.file = random() % 3;
    m.offset = random() % 200;
    m.level = static_cast<uint8_t>(random() % 2);
    m.kind = static_cast<uint8_t>(random() % 2);
    m.latitude = i;  // tells the meetings apart
    m.entry = random() % 4;
    added.push_back(m);
  }
  // The groups as they must come: a stable sort of all meetings, cut where
  // the record changes.
  std::vector<Meeting> sorted = added;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Meeting& a, const Meeting& b) {
    return std::tie(a.file, a.offset, a.level, a.kind) < std::tie(b.file, b.offset, b.level, b.kind);
  });
  std::vector<Group> expected;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Meeting& m = sorted[i];
    if (i == 0 || std::tie(m.file, m.offset, m.level, m.kind) !=
                      std::tie(sorted[i - 1].file, sorted[i - 1].offset, sorted[i - 1].level,
                               sorted[i - 1].kind))
      expected.emplace_back();
    expected.back().emplace_back(m.file, m.offset, m.level, m.kind, m.latitude, m.entry);
  }
  for (const size_t in_memory : {size_t{1} << 20, size_t{97}, size_t{1}}) {
    SCOPED_TRACE(in_memory);
    MetRecords met(dir.str(), in_memory);
    for (const Meeting& m : added) met.Add(m);
    EXPECT_EQ(met.runs(), in_memory > added.size() ? 0u : (added.size() - 1) / in_memory);
    EXPECT_EQ(Groups(met), expected);
    EXPECT_EQ(Groups(met), expected);
  }
}

TEST(MetRecordsTest, NothingMetIsNoRecord) {
  MetRecords met("");
  EXPECT_TRUE(Groups(met).empty());
}

}  // namespace
}  // namespace zw::preview
