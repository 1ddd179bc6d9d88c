#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "bgl/editors.h"
#include "bgl/scenery_file.h"
#include "bgl/tex_cell.h"
#include "geo/coordinates.h"
#include "geo/zone.h"
#include "platform/platform_error.h"

namespace zw {

namespace {

// Op bytes of a row's run.
constexpr uint8_t kCellRecord = 4;
constexpr uint8_t kRunRecord = 5;
constexpr int64_t kCellRecordSize = 10;
constexpr int64_t kDirectoryEntrySize = 7;



}  // namespace

std::optional<double> TexRowLatitude(const LatitudeBands& bands, int16_t row, int s) {
  // Each latitude band holds s rows; row numbers grow away from the equator.
  int y = std::abs(static_cast<int>(row));
  if (y == 256) y = 255;
  const int r = y / s;
  const int f = y % s;
  if (r > 256) return std::nullopt;
  const auto& t = bands.table;
  const double b = r > 0 ? t[r] - t[r - 1] : t[1];
  if (row >= 0) {
    const double south = t[r] + static_cast<double>(f) / s * b;
    const double north = south + b / s;
    return (south + north) / 2;
  }
  const double a = -(t[r] + static_cast<double>(f) / s * b);
  const double bUpper = a + b / s;
  return (a + bUpper) / 2;
}

std::optional<TexCellPosition> TexCellCentre(const LatitudeBands& bands,
                                             int16_t column, int16_t row,
                                             int s) {
  if (column == INT16_MAX) return std::nullopt;

  // Columns above 128 s lie west of longitude 0. The cell whose east edge
  // wraps past 180 degrees takes its west edge on the western side too.
  int c0 = column;
  int c1 = column + 1;
  if (c0 > 128 * s) c0 -= 256 * s;
  if (c1 > 128 * s) c1 -= 256 * s;
  double west = static_cast<double>(c0) / s * bands.texColumnWidth;
  const double east = static_cast<double>(c1) / s * bands.texColumnWidth;
  if (east < -177 && west > 0) west = -west;
  const double longitude = (west + east) / 2;

  const std::optional<double> latitude = TexRowLatitude(bands, row, s);
  if (!latitude) return std::nullopt;
  return TexCellPosition{*latitude, longitude};
}

void EditTexCell(SceneryFile& file, const ZoneEntry& zone,
                 const LatitudeBands& bands, int16_t column, int16_t row, int s,
                 int64_t fieldOffset, float& fileDeletedCount) {
  const std::optional<TexCellPosition> centre =
      TexCellCentre(bands, column, row, s);
  if (!centre) return;
  if (!ZoneContains(zone, centre->latitude, centre->longitude)) return;

  // Move the cell to the column at 180 degrees of longitude.
  const uint16_t farColumn = static_cast<uint16_t>(128 * s);
  const uint8_t bytes[2] = {static_cast<uint8_t>(farColumn & 0xFF),
                            static_cast<uint8_t>(farColumn >> 8)};
  try {
    file.Write(fieldOffset, bytes, sizeof bytes);
  } catch (const PlatformError&) {
    // A cell that cannot be rewritten stays as it is and is not counted;
    // the walk goes on with the next record.
    return;
  }
  fileDeletedCount += 1;
}

void EditTexSection(EditorContext& ctx, const std::string& name, int level) {
  const int s = 1 << (level - 1);
  std::unique_ptr<SceneryFile> file = ctx.opener.Open(name);
  const int64_t sectionStart =
      ReadSectionPointer(*file, kTexSection1Offset + 4 * (level - 1));
  if (sectionStart <= 0) return;
  const int64_t length = file->Length();
  const CallThresholds thresholds(ctx);
  const ZoneThresholds& zone = thresholds.get();

  // The row directory: 7-byte entries, the one of kind 0 the last. Positions
  // are 64-bit: the section start plus a run offset can pass 2^31.
  int64_t p = sectionStart;
  uint8_t entryKind = 1;
  while (entryKind != 0 && p + 1 < length) {
    uint8_t entry[kDirectoryEntrySize];
    file->Get(p, entry, sizeof entry);
    p += kDirectoryEntrySize;
    entryKind = entry[0];
    const int16_t row = Int16At(entry + 1);
    int64_t q = sectionStart + Int32At(entry + 3);
    // All cells of a row share their latitude: a row that lies outside the
    // zone at every longitude (or has no place) has no cell to test.
    const std::optional<double> rowLatitude = TexRowLatitude(ctx.bands, row, s);
    const bool rowMayHold = rowLatitude && zone.LatitudeMayHold(*rowLatitude);
    if (!rowMayHold) {
      // The walk of such a row would test and change nothing: its only
      // effect is the failure of a first read before the start of the file
      // (later records only lie further on). Skipping it keeps a directory
      // whose rows all share one long run from costing rows x run length.
      if (q < 0) file->ReadByte(q);  // throws
      continue;
    }

    // The row's run of cell and run records.
    for (;;) {
      uint8_t record[5];  // op, first (or only) column, last column
      file->Get(q, record, sizeof record);  // throws for a negative offset
      const int16_t first = Int16At(record + 1);
      if (record[0] == kCellRecord) {
        EditTexCell(*file, ctx.zone, ctx.bands, first, row, s, q + 1,
                      ctx.fileDeletedCount);
        q += kCellRecordSize;
      } else if (record[0] == kRunRecord) {
        const int16_t last = Int16At(record + 3);
        const int64_t size =
            5 + 7 * (static_cast<int64_t>(last) - first + 1);
        // A size of 0 or less would stall the run or send it back.
        if (size <= 0) break;
        q += size;
      } else {
        break;
      }
      if (!(q + 1 < length)) break;
    }
  }
}

}  // namespace zw
