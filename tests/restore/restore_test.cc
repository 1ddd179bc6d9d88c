#include "restore/restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bgl/sha256.h"
#include "journal/journal.h"
#include "platform/console_output.h"
#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"

namespace zw::restore {
namespace {

std::string HashHex(const std::string& bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return DigestHex(hash.Finish());
}

JournalField Field(int64_t offset, std::vector<uint8_t> original, std::vector<uint8_t> disabled) {
  return JournalField{offset, std::move(original), std::move(disabled)};
}

// Two files of 32 bytes: A.BGL with three records, scenery/B.BGL with one
// whose two fields lie apart, bytes between them that the run never wrote.
struct Fixture {
  std::string a_before = std::string(32, 'a');
  std::string b_before = std::string(32, 'b');
  Journal journal;
  MemoryDisk disk;

  Fixture() {
    a_before[4] = 1, a_before[5] = 2, a_before[6] = 3;
    a_before[10] = 4, a_before[11] = 5;
    a_before[20] = 6;
    b_before[8] = 7, b_before[9] = 8, b_before[16] = 9;
    journal.folder = "/work";
    journal.files = {{"A.BGL", {}, 32, HashHex(a_before)},
                     {"scenery/B.BGL", {}, 32, HashHex(b_before)}};
    journal.records = {
        {"A.BGL", "NDB", 5, 0, 3, 0, 0, {Field(4, {1, 2, 3}, {0, 0, 0})}, 2},
        {"A.BGL", "VOR", 3, 0, 9, 0, 0, {Field(10, {4, 5}, {0, 0})}, 3},
        {"A.BGL", "texture", 1, 2, 19, 0, 0, {Field(20, {6}, {0x7f})}, 4},
        {"scenery/B.BGL", "COM", 4, 0, 7, 0, 0,
         {Field(8, {7, 8}, {0, 0}), Field(16, {9}, {0})}, 5},
    };
    disk.files["A.BGL"] = Disabled(a_before, {4, 5, 6, 10, 11}, 0);
    disk.files["A.BGL"][20] = 0x7f;
    disk.files["scenery/B.BGL"] = Disabled(b_before, {8, 9, 16}, 0);
  }

  static std::string Disabled(std::string bytes, std::vector<int> at, char value) {
    for (int i : at) bytes[static_cast<size_t>(i)] = value;
    return bytes;
  }

  int Run(bool dry_run, std::string* text = nullptr) {
    MemoryOutput out;
    const int status = RunRestore(journal, disk, {dry_run, false}, out);
    if (text) *text = out.text;
    return status;
  }
};

TEST(RestoreTest, PutsBackEveryDisabledRecordAndAgainFindsThemUntouched) {
  Fixture f;
  std::string text;
  EXPECT_EQ(f.Run(false, &text), 0);
  EXPECT_EQ(f.disk.files["A.BGL"], f.a_before);
  EXPECT_EQ(f.disk.files["scenery/B.BGL"], f.b_before);
  EXPECT_EQ(text,
            "A.BGL: 3 restored, 0 untouched, 0 changed; the file matches its hash from before the run\n"
            "scenery/B.BGL: 1 restored, 0 untouched, 0 changed; the file matches its hash from "
            "before the run\n"
            "Total: 4 restored, 0 untouched, 0 changed\n");
  EXPECT_EQ(f.Run(false, &text), 0);
  EXPECT_NE(text.find("Total: 0 restored, 4 untouched, 0 changed\n"), std::string::npos) << text;
}

TEST(RestoreTest, DryRunSaysTheSameAndWritesNothing) {
  Fixture f;
  const auto files = f.disk.files;
  std::string text;
  EXPECT_EQ(f.Run(true, &text), 0);
  EXPECT_EQ(f.disk.files, files);
  EXPECT_NE(text.find("A.BGL: 3 to restore, 0 untouched, 0 changed; the file would match its hash"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Total: 4 to restore, 0 untouched, 0 changed (dry run: nothing written)"),
            std::string::npos);
}

// A record the user changed since the run is left as it is and named; the
// others of the file are still restored. A byte between two fields of one
// record is written back as it stands.
TEST(RestoreTest, OnlyTheChangedRecordIsRefused) {
  Fixture f;
  f.disk.files["A.BGL"][10] = 42;
  f.disk.files["scenery/B.BGL"][12] = 'Z';
  std::string text;
  EXPECT_EQ(f.Run(false, &text), 1);
  std::string want = f.a_before;
  want[10] = 42, want[11] = 0;
  EXPECT_EQ(f.disk.files["A.BGL"], want);
  std::string b_want = f.b_before;
  b_want[12] = 'Z';
  EXPECT_EQ(f.disk.files["scenery/B.BGL"], b_want);
  EXPECT_NE(text.find("A.BGL: VOR record at offset 9 (journal line 3) holds neither"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("A.BGL: 2 restored, 0 untouched, 1 changed; the file does not match"),
            std::string::npos);
  EXPECT_NE(text.find("Total: 3 restored, 0 untouched, 1 changed\n"), std::string::npos);
}

// The entry was skipped or the run never reached it: untouched, and the file
// still hashes as before.
TEST(RestoreTest, RecordsTheRunNeverChangedAreUntouched) {
  Fixture f;
  f.disk.files["scenery/B.BGL"] = f.b_before;
  std::string text;
  EXPECT_EQ(f.Run(false, &text), 0);
  EXPECT_NE(text.find("scenery/B.BGL: 0 restored, 1 untouched, 0 changed; the file matches"),
            std::string::npos)
      << text;
}

TEST(RestoreTest, MissingAndResizedFilesAreLeftAlone) {
  Fixture f;
  f.disk.files.erase("scenery/B.BGL");
  f.disk.files["A.BGL"] += "x";
  const auto files = f.disk.files;
  std::string text;
  EXPECT_EQ(f.Run(false, &text), 1);
  EXPECT_EQ(f.disk.files, files);
  EXPECT_NE(text.find("A.BGL: left alone, 3 records not restored: its length is 33 bytes, the "
                      "journal's 32"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("scenery/B.BGL: left alone, 1 record not restored: cannot open"),
            std::string::npos);
  EXPECT_NE(text.find("Total: 0 restored, 0 untouched, 0 changed, 4 left in files not restored"),
            std::string::npos);
}

// The fixture's disk, its writes failing from the n-th on, and counted.
class FailingDisk : public Disk {
 public:
  FailingDisk(MemoryDisk& base, int fail_at) : base_(base), failAt_(fail_at) {}
  std::string CurrentDirectory() override { return base_.CurrentDirectory(); }
  std::vector<std::string> Search(const std::string& d, const std::string& p) override {
    return base_.Search(d, p);
  }
  std::vector<std::string> FindSubdirectories(const std::string& n) override {
    return base_.FindSubdirectories(n);
  }
  std::unique_ptr<TextFile> OpenText(const std::string& p) override { return base_.OpenText(p); }
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override {
    return std::make_unique<File>(base_.OpenBinary(path), *this);
  }
  int writes = 0;

 private:
  class File : public BinaryFile {
   public:
    File(std::unique_ptr<BinaryFile> base, FailingDisk& disk) : base_(std::move(base)), disk_(disk) {}
    int64_t Length() override { return base_->Length(); }
    size_t ReadAt(int64_t offset, uint8_t* out, size_t n) override {
      return base_->ReadAt(offset, out, n);
    }
    void WriteAt(int64_t offset, const uint8_t* data, size_t n) override {
      if (++disk_.writes >= disk_.failAt_) throw PlatformError("cannot write: disk full");
      base_->WriteAt(offset, data, n);
    }

   private:
    std::unique_ptr<BinaryFile> base_;
    FailingDisk& disk_;
  };

  MemoryDisk& base_;
  int failAt_;
};

// Each record is one write, also one whose fields lie apart; a restore that
// a failing write ends leaves every record whole or untouched, and the next
// run finishes the job.
TEST(RestoreTest, AWriteFailureLeavesRecordsWholeAndARerunFinishes) {
  for (int fail_at = 1; fail_at <= 4; ++fail_at) {
    Fixture f;
    FailingDisk failing(f.disk, fail_at);
    MemoryOutput out;
    EXPECT_EQ(RunRestore(f.journal, failing, {false, false}, out), 1) << fail_at;
    EXPECT_NE(out.text.find("cannot write: disk full; the restore ends here"), std::string::npos);
    for (const JournalRecord& record : f.journal.records) {
      const std::string& bytes = f.disk.files[record.file];
      int original = 0, disabled = 0, fields = 0;
      for (const JournalField& field : record.fields) {
        for (size_t i = 0; i < field.original.size(); ++i, ++fields) {
          const auto byte = static_cast<uint8_t>(bytes[static_cast<size_t>(field.offset) + i]);
          original += byte == field.original[i];
          disabled += byte == field.disabled[i];
        }
      }
      EXPECT_TRUE(original == fields || disabled == fields) << fail_at << " line " << record.line;
    }
    EXPECT_EQ(f.Run(false), 0) << fail_at;
    EXPECT_EQ(f.disk.files["A.BGL"], f.a_before);
    EXPECT_EQ(f.disk.files["scenery/B.BGL"], f.b_before);
  }
  Fixture f;
  FailingDisk counting(f.disk, 1000);
  MemoryOutput out;
  EXPECT_EQ(RunRestore(f.journal, counting, {false, false}, out), 0);
  EXPECT_EQ(counting.writes, 4);
}

// A disk with no room for the bytes of a file from an offset on, inside a
// record's write (a hole of a sparse file on a full disk): the write is made
// up to the hole and fails there. The restore ends with the failure, that
// record keeps its disabled bytes whole, those before it are restored; once
// there is room, a second run finishes.
TEST(RestoreTest, NoRoomInsideAWriteLeavesThatRecordDisabled) {
  struct Case {
    const char* file;
    int64_t fullFrom;
    size_t restoredBefore;  // records of the journal restored before it
  } cases[] = {{"A.BGL", 5, 0}, {"A.BGL", 11, 1}, {"scenery/B.BGL", 12, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.fullFrom));
    Fixture f;
    std::map<std::string, std::string> want = f.disk.files;
    for (size_t k = 0; k < c.restoredBefore; ++k)
      for (const JournalField& field : f.journal.records[k].fields)
        std::copy(field.original.begin(), field.original.end(),
                  want[f.journal.records[k].file].begin() + field.offset);
    f.disk.fullFrom[c.file] = c.fullFrom;
    std::string text;
    EXPECT_EQ(f.Run(false, &text), 1);
    EXPECT_NE(text.find(std::string(c.file) + ": cannot write " + c.file +
                        ": No space left on device; the restore ends here"),
              std::string::npos)
        << text;
    EXPECT_EQ(f.disk.files, want);
    f.disk.fullFrom.clear();
    EXPECT_EQ(f.Run(false), 0);
    EXPECT_EQ(f.disk.files["A.BGL"], f.a_before);
    EXPECT_EQ(f.disk.files["scenery/B.BGL"], f.b_before);
  }
}

// Records whose fields share bytes (sections that overlap in a crafted
// file): the second finds the shared bytes already put back by the first,
// in either order, also when a failed write stopped the first run after
// the first record.
TEST(RestoreTest, RecordsSharingBytesAreRestoredExactly) {
  for (bool reversed : {false, true}) {
    for (int fail_at : {2, 1000}) {
      SCOPED_TRACE(std::to_string(reversed) + " " + std::to_string(fail_at));
      Fixture f;
      f.journal.files.resize(1);
      f.journal.records = {
          {"A.BGL", "NDB", 5, 0, 3, 0, 0, {Field(4, {1, 2, 3}, {0, 0, 0})}, 2},
          {"A.BGL", "VOR", 3, 0, 4, 0, 0, {Field(5, {2, 3, 'a'}, {0, 0, 0})}, 3},
      };
      if (reversed) std::swap(f.journal.records[0], f.journal.records[1]);
      f.disk.files["A.BGL"] = Fixture::Disabled(f.a_before, {4, 5, 6, 7}, 0);
      FailingDisk failing(f.disk, fail_at);
      MemoryOutput out;
      RunRestore(f.journal, failing, {false, false}, out);
      std::string text;
      EXPECT_EQ(f.Run(false, &text), 0) << text;
      EXPECT_EQ(f.disk.files["A.BGL"].substr(0, 8), f.a_before.substr(0, 8));
      EXPECT_NE(text.find("0 changed; the file matches"), std::string::npos) << text;
    }
  }
}

TEST(RestoreTest, ColourOnlyWhenAsked) {
  Fixture f;
  MemoryOutput plain, coloured;
  RunRestore(f.journal, f.disk, {true, false}, plain);
  RunRestore(f.journal, f.disk, {true, true}, coloured);
  EXPECT_EQ(plain.text.find('\x1b'), std::string::npos);
  EXPECT_NE(coloured.text.find("\x1b[32m"), std::string::npos);
}

}  // namespace
}  // namespace zw::restore
