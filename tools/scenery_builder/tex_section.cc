// The texture grids of levels 1 to 6: cell and run records by row, and
// their layout behind a directory of rows.
#include "scenery_builder/scenery_builder.h"

#include <stdexcept>
#include <string>

#include "scenery_builder/record_bytes.h"

namespace zw {

using record_bytes::CheckLevel;
using record_bytes::Put16;
using record_bytes::Put32;

namespace {

// The byte that ends a row's run.
constexpr uint8_t kTexRunEnd = 0x00;

// One flag byte, a two-byte row and a four-byte offset.
constexpr size_t kTexDirectoryEntrySize = 7;
constexpr int kMaxRunColumns = 4096;

size_t TexPointerOffset(int level) { return 26 + 4 * (level - 1); }

}  // namespace

// The id is the record's index in offsets_, where 0 holds the place until LayTex writes the real
// offset. The level must already be checked, as it indexes tex_ directly.
SceneryBuilder::RecordId SceneryBuilder::AppendTex(int level, int16_t row,
                                                   std::vector<uint8_t> bytes) {
  const RecordId id = offsets_.size();
  offsets_.push_back(0);
  tex_[level - 1][row].records.push_back(Record{std::move(bytes), id, {}});
  return id;
}

SceneryBuilder::RecordId SceneryBuilder::AddTexCell(int level, int16_t row,
                                                    int16_t column) {
  CheckLevel(level);
  std::vector<uint8_t> b(10);
  b[0] = 4;
  Pattern(b, 3, b.size());
  Put16(b, 1, column);
  return AppendTex(level, row, std::move(b));
}

SceneryBuilder::RecordId SceneryBuilder::AddTexRun(int level, int16_t row,
                                                   int16_t first,
                                                   int16_t last) {
  CheckLevel(level);
  // The difference is computed as int, so extreme 16-bit columns cannot overflow it.
  if (last < first || last - first + 1 > kMaxRunColumns)
    throw std::invalid_argument("texture run " + std::to_string(first) +
                                ".." + std::to_string(last) +
                                " must cover 1 to 4096 columns");
  // Five header bytes, then seven per column: columns 10 to 12 take 5 + 7 * 3 = 26 bytes.
  std::vector<uint8_t> b(5 + 7 * (last - first + 1));
  b[0] = 5;
  Put16(b, 1, first);
  Put16(b, 3, last);
  Pattern(b, 5, b.size());
  return AppendTex(level, row, std::move(b));
}

// Appends one level's grid to out and stores its start in the level's pointer slot, which must
// already exist. A level without rows leaves both untouched.
void SceneryBuilder::LayTex(std::vector<uint8_t>& out, int level) {
  const auto& rows = tex_[level - 1];
  if (rows.empty()) return;
  const size_t start = out.size();
  Put32(out, TexPointerOffset(level), static_cast<int32_t>(start));

  const size_t directorySize = rows.size() * kTexDirectoryEntrySize;
  // Space for the whole directory comes first, so entries can be filled in place while the records
  // grow behind it.
  out.resize(start + directorySize);
  size_t entry = start;
  size_t n = 0;
  for (const auto& [row, texRow] : rows) {
    ++n;
    // The flag is 0 on the last entry and 1 on those before it.
    out[entry] = n == rows.size() ? 0 : 1;
    Put16(out, entry + 1, row);
    // Relative to the directory's start: with two rows, the first row's offset is 14. The offsets_
    // entries below count from the start of out instead.
    Put32(out, entry + 3, static_cast<int32_t>(out.size() - start));
    entry += kTexDirectoryEntrySize;
    for (const auto& r : texRow.records) {
      offsets_[r.id] = out.size();
      out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    out.push_back(kTexRunEnd);
  }
}

}  // namespace zw
