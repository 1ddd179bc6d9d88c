// Scenery files written byte by byte for the end-to-end tests, and a check
// of what an edit did to them.
#ifndef ZONEWIPE_TESTS_E2E_BGL_BYTES_H_
#define ZONEWIPE_TESTS_E2E_BGL_BYTES_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace zw::e2e {

// A 128-byte file of zeros: a valid scenery file with no sections.
std::string EmptyBgl();

// A scenery file of the header and one NDB section of `count` NDB records,
// all at 47°N 8°E (latitude value 2611568, longitude value 372827), ended by
// two zero bytes. The bytes of a record that the editor does not interpret
// hold a pattern that differs from record to record.
std::string NdbBgl(int count);
inline constexpr size_t kNdbRecordSize = 42;
inline constexpr size_t NdbRecordOffset(int i) { return 128 + kNdbRecordSize * static_cast<size_t>(i); }

// NdbBgl(1) followed by a level-1 texture grid (at the end of that file)
// whose 4,000 directory rows all send the walk over one run of 3,000 cells
// in row 10: 12 million steps in a file of 58 KB, past the walk's bound.
std::string RevisitingTexBgl();

// `edited` is `original` (an NdbBgl file of `count` records) with its first
// `*disabled` records disabled and the others untouched: the same length,
// every byte outside the records' position fields unchanged, and each
// record's two position fields either both zero or both as they were; the
// disabled records come first (the walk goes forward). `disabled` may be
// null.
testing::AssertionResult NdbRecordsWholeOrUntouched(const std::string& edited,
                                                    const std::string& original, int count,
                                                    int* disabled = nullptr);

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_BGL_BYTES_H_
