/*
 * Builds scenery files in memory as byte strings and judges an edited copy against its original.
 * The texture builder appends its grid to a one-record NDB file and sets one more header pointer.
 * The check uses the same record offsets and position fields as the NDB builder, so a change of
 * record layout has to suit both.
 */
#include "bgl_bytes.h"

#include <cstdint>

namespace zw::e2e {

std::string EmptyBgl() { return std::string(128, '\0'); }

namespace {

constexpr int32_t kNdbLatitude = 2611568;  // 47°N
constexpr int32_t kNdbLongitude = 372827;  // 8°E
constexpr size_t kNdbLatitudeAt = 4;       // record bytes 4 to 6
constexpr size_t kNdbLongitudeAt = 7;      // record bytes 7 to 9

// Low byte first: 2611568 is 0x27D970 and is stored as 70 D9 27. Bits above the low 24 are
// dropped.
void Put24(std::string& bytes, size_t at, int32_t value) {
  for (size_t k = 0; k < 3; ++k) bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

bool IsPositionByte(size_t in_record) {
  return in_record >= kNdbLatitudeAt && in_record < kNdbLongitudeAt + 3;
}

}  // namespace

std::string RevisitingTexBgl() {
  std::string bgl = NdbBgl(1);
  const int rows = 4000, cells = 3000;
  const size_t section = bgl.size();
  // The NDB file in front takes 172 bytes, so the cells start at 172 + 7 * 4000 = 28172. The one
  // byte added after them stays zero and ends the run.
  const size_t run = section + 7 * rows;
  bgl.resize(run + 10 * cells + 1, '\0');
  for (size_t k = 0; k < 4; ++k)
    bgl[26 + k] = static_cast<char>((static_cast<uint32_t>(section) >> (8 * k)) & 0xFF);
  for (int i = 0; i < rows; ++i) {
    const size_t at = section + 7 * static_cast<size_t>(i);
    bgl[at] = i + 1 == rows ? 0 : 1;
    bgl[at + 1] = 10;  // row 10
    // Counted from the start of the section, not of the file: 28000 in every row.
    const uint32_t offset = static_cast<uint32_t>(run - section);
    for (size_t k = 0; k < 4; ++k) bgl[at + 3 + k] = static_cast<char>((offset >> (8 * k)) & 0xFF);
  }
  for (int i = 0; i < cells; ++i) bgl[run + 10 * static_cast<size_t>(i)] = 4;  // column 0
  return bgl;
}

std::string NdbBgl(int count) {
  std::string bytes(NdbRecordOffset(count) + 2, '\0');
  const uint32_t pointer = static_cast<uint32_t>(NdbRecordOffset(0));
  for (size_t k = 0; k < 4; ++k) bytes[78 + k] = static_cast<char>((pointer >> (8 * k)) & 0xFF);
  for (int i = 0; i < count; ++i) {
    const size_t at = NdbRecordOffset(i);
    bytes[at] = 4;
    // The pattern runs from 1 to 251, never zero, so zeroing any of these bytes by mistake is a
    // visible change.
    for (size_t k = 1; k < kNdbRecordSize; ++k)
      bytes[at + k] = static_cast<char>(1 + (static_cast<size_t>(i) * 13 + k * 7) % 251);
    Put24(bytes, at + kNdbLatitudeAt, kNdbLatitude);
    Put24(bytes, at + kNdbLongitudeAt, kNdbLongitude);
  }
  return bytes;
}

testing::AssertionResult NdbRecordsWholeOrUntouched(const std::string& edited,
                                                    const std::string& original, int count,
                                                    int* disabled) {
  if (edited.size() != original.size())
    return testing::AssertionFailure() << "length " << edited.size() << ", was "
                                       << original.size();
  const size_t records_begin = NdbRecordOffset(0), records_end = NdbRecordOffset(count);
  for (size_t i = 0; i < edited.size(); ++i) {
    const bool in_records = i >= records_begin && i < records_end;
    // Testing in_records first keeps the subtraction from wrapping for header bytes.
    if (edited[i] != original[i] &&
        !(in_records && IsPositionByte((i - records_begin) % kNdbRecordSize)))
      return testing::AssertionFailure() << "byte " << i << " changed outside a position field";
  }
  int whole = 0;
  for (int r = 0; r < count; ++r) {
    const size_t at = NdbRecordOffset(r);
    const std::string fields = edited.substr(at + kNdbLatitudeAt, 6);
    const bool zero = fields == std::string(6, '\0');
    const bool as_before = fields == original.substr(at + kNdbLatitudeAt, 6);
    if (!zero && !as_before)
      return testing::AssertionFailure() << "record " << r << " is half-written";
    // With records 0 and 2 zero and 1 intact, whole is still 1 at r = 2, which reveals the gap.
    if (zero && whole != r)
      return testing::AssertionFailure()
             << "record " << r << " is disabled, but record " << whole << " before it is not";
    if (zero) ++whole;
  }
  // Set only on success; a failure leaves the caller's value alone.
  if (disabled) *disabled = whole;
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
