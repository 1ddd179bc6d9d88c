#include "preview/journal_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "journal/sha256.h"
#include "platform/disk.h"
#include "support/memory_disk.h"

namespace zw::preview {
namespace {

RecordMet Disabled(ObjectKind kind, int64_t offset, std::vector<FieldChange> fields) {
  RecordMet met{};
  met.kind = kind;
  met.offset = offset;
  met.latitude = 47.5;
  met.longitude = 8.5;
  met.disabled = true;
  met.fieldCount = static_cast<int>(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) met.fields[i] = fields[i];
  return met;
}

FieldChange Change(int64_t offset, std::vector<uint8_t> before, std::vector<uint8_t> after) {
  FieldChange change;
  change.offset = offset;
  change.size = static_cast<uint8_t>(std::min<size_t>(before.size(), sizeof change.before));
  for (size_t i = 0; i < change.size; ++i) {
    change.before[i] = before[i];
    change.after[i] = after[i];
  }
  return change;
}

std::string HashHex(const std::string& bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return DigestHex(hash.Finish());
}

// LINK.BGL is a second name of A.BGL.
class LinkedDisk : public MemoryDisk {
 public:
  std::unique_ptr<BinaryFile> OpenBinaryReadOnly(const std::string& path) override {
    return MemoryDisk::OpenBinaryReadOnly(Target(path));
  }
  FileIdentity Identity(const std::string& path) override {
    return MemoryDisk::Identity(Target(path));
  }

 private:
  static std::string Target(const std::string& path) { return path == "LINK.BGL" ? "A.BGL" : path; }
};

struct Fixture {
  LinkedDisk disk;
  Fixture() {
    disk.files["A.BGL"] = std::string(64, 'a');
    disk.files["B.BGL"] = std::string(64, 'b');
    disk.files["Scenery/C.BGL"] = std::string(40, 'c');
  }
};

// A record changed by several entries has one line, with the bytes from
// before the first and after the last; one whose bytes end as they began
// has none; a file without such a record is not listed.
TEST(JournalWriterTest, OneLinePerChangedRecordWithTheBytesBeforeAndAfterTheRun) {
  Fixture f;
  JournalWriter writer(f.disk, "");
  writer.FileBegin("A.BGL");
  writer.Met(Disabled(ObjectKind::kTexture, 10, {Change(11, {1, 2}, {3, 4})}));
  writer.Met(Disabled(ObjectKind::kNdb, 20, {Change(25, {0, 0, 0}, {0, 0, 0})}));
  RecordMet kept = Disabled(ObjectKind::kVor, 30, {});
  kept.disabled = false;
  writer.Met(kept);
  writer.FileBegin("B.BGL");
  writer.Met(Disabled(ObjectKind::kNdb, 5, {Change(6, {9}, {0})}));
  writer.Met(Disabled(ObjectKind::kNdb, 5, {Change(6, {0}, {9})}));  // back as it was
  writer.FileBegin("A.BGL");
  writer.Met(Disabled(ObjectKind::kTexture, 10, {Change(11, {3, 4}, {5, 6})}));

  const Journal journal = writer.Build("/work", "2026-12-23T22:00:00Z");
  EXPECT_EQ(journal.folder, "/work");
  ASSERT_EQ(journal.files.size(), 1u);
  EXPECT_EQ(journal.files[0].name, "A.BGL");
  EXPECT_EQ(journal.files[0].length, 64);
  EXPECT_EQ(journal.files[0].sha256, HashHex(std::string(64, 'a')));
  EXPECT_TRUE(journal.files[0].alsoNamed.empty());
  ASSERT_EQ(journal.records.size(), 1u);
  const JournalRecord& r = journal.records[0];
  EXPECT_EQ(r.kind, "texture");
  EXPECT_EQ(r.offset, 10);
  ASSERT_EQ(r.fields.size(), 1u);
  EXPECT_EQ(r.fields[0].offset, 11);
  EXPECT_EQ(r.fields[0].original, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(r.fields[0].disabled, (std::vector<uint8_t>{5, 6}));
}

// Two names of one file are one file: its records once, under the first
// name, with the other name beside it; a record reached by both names keeps
// the bytes from before the first edit.
TEST(JournalWriterTest, AHardLinkIsOneFileEditedTwice) {
  Fixture f;
  JournalWriter writer(f.disk, "");
  writer.FileBegin("A.BGL");
  writer.Met(Disabled(ObjectKind::kCom, 10, {Change(13, {1, 2, 3}, {0, 0, 0})}));
  writer.FileBegin("LINK.BGL");
  writer.Met(Disabled(ObjectKind::kCom, 10, {Change(13, {0, 0, 0}, {0, 0, 0})}));
  writer.Met(Disabled(ObjectKind::kCom, 30, {Change(33, {7, 7, 7}, {0, 0, 0})}));
  const Journal journal = writer.Build("/work", "t");
  ASSERT_EQ(journal.files.size(), 1u);
  EXPECT_EQ(journal.files[0].name, "A.BGL");
  EXPECT_EQ(journal.files[0].alsoNamed, std::vector<std::string>{"LINK.BGL"});
  ASSERT_EQ(journal.records.size(), 2u);
  EXPECT_EQ(journal.records[0].file, "A.BGL");
  EXPECT_EQ(journal.records[0].fields[0].original, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(journal.records[1].file, "A.BGL");
}

// Records whose fields share bytes agree on them: each byte's original is
// the one from before the run, its disabled byte the last one written.
TEST(JournalWriterTest, RecordsSharingBytesAgreeOnThem) {
  Fixture f;
  JournalWriter writer(f.disk, "/work/Scenery/");
  writer.FileBegin("C.BGL");
  writer.Met(Disabled(ObjectKind::kNdb, 0, {Change(4, {1, 2, 3}, {0, 0, 0})}));
  writer.Met(Disabled(ObjectKind::kVor, 2, {Change(5, {0, 0, 9}, {0, 0, 0})}));
  const Journal journal = writer.Build("/work", "t");
  ASSERT_EQ(journal.files.size(), 1u);
  EXPECT_EQ(journal.files[0].name, "Scenery/C.BGL");
  ASSERT_EQ(journal.records.size(), 2u);
  EXPECT_EQ(journal.records[1].fields[0].original, (std::vector<uint8_t>{2, 3, 9}));
  EXPECT_EQ(journal.records[1].fields[0].disabled, (std::vector<uint8_t>{0, 0, 0}));
}

// A name the restore would refuse (here one with a colon, which a POSIX
// file system allows) fails the journal rather than make it useless.
TEST(JournalWriterTest, ANameTheRestoreWouldRefuseFailsTheJournal) {
  Fixture f;
  f.disk.files["A:B.BGL"] = std::string(16, 'x');
  JournalWriter writer(f.disk, "");
  writer.FileBegin("A:B.BGL");
  writer.Met(Disabled(ObjectKind::kNdb, 0, {Change(4, {1}, {0})}));
  try {
    writer.Build("/work", "t");
    ADD_FAILURE() << "built";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "cannot journal A:B.BGL: a file name with a colon");
  }
}

}  // namespace
}  // namespace zw::preview
