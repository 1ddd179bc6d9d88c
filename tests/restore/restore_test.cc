#include "restore/restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "journal/journal.h"
#include "journal/sha256.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/platform_error.h"
#include "support/dry_run_wording.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"

namespace zw::restore {
namespace {

// The restore with its report on `out`, as the program writes it: on a
// console of unbounded width.
int Restore(const Journal& journal, Disk& disk, bool dry_run, MemoryOutput& out) {
  Console report(out, kUnboundedWidth);
  return RunRestore(journal, disk, {dry_run}, report);
}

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
    const int status = Restore(journal, disk, dry_run, out);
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
            "A.BGL: 3 restored, 0 untouched, 0 changed; the file matches its hash from before the run\n" +
                ShownPath("scenery/B.BGL") +
                ": 1 restored, 0 untouched, 0 changed; the file matches its hash from "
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
// record is written back as it stands. Both files then differ from their
// hash from before the run, which ends the restore with a status of its own.
TEST(RestoreTest, OnlyTheChangedRecordIsRefused) {
  Fixture f;
  f.disk.files["A.BGL"][10] = 42;
  f.disk.files["scenery/B.BGL"][12] = 'Z';
  std::string text;
  EXPECT_EQ(f.Run(false, &text), kFileDiffers);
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
  EXPECT_NE(text.find("Total: 3 restored, 0 untouched, 1 changed; 2 files do not match their "
                      "hash from before the run\n"),
            std::string::npos)
      << text;
}

// The entry was skipped or the run never reached it: untouched, and the file
// still hashes as before.
TEST(RestoreTest, RecordsTheRunNeverChangedAreUntouched) {
  Fixture f;
  f.disk.files["scenery/B.BGL"] = f.b_before;
  std::string text;
  EXPECT_EQ(f.Run(false, &text), 0);
  EXPECT_NE(text.find(ShownPath("scenery/B.BGL") +
                      ": 0 restored, 1 untouched, 0 changed; the file matches"),
            std::string::npos)
      << text;
}

// Left alone: a file that cannot be opened (its records left), and one of
// another length (which differs from its hash for certain).
TEST(RestoreTest, MissingAndResizedFilesAreLeftAlone) {
  Fixture f;
  f.disk.files.erase("scenery/B.BGL");
  f.disk.files["A.BGL"] += "x";
  const auto files = f.disk.files;
  std::string text;
  EXPECT_EQ(f.Run(false, &text), kFileDiffers);
  EXPECT_EQ(f.disk.files, files);
  EXPECT_NE(text.find("A.BGL: left alone, 3 records not restored: its length is 33 bytes, the "
                      "journal's 32"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(ShownPath("scenery/B.BGL") + ": left alone, 1 record not restored: cannot open"),
            std::string::npos);
  EXPECT_NE(text.find("A.BGL: most likely the file was replaced or edited since the preview; "
                      "restore it from your backup"),
            std::string::npos);
  EXPECT_NE(text.find("Total: 0 restored, 0 untouched, 0 changed, 4 left in files not restored; "
                      "1 file does not match its hash from before the run"),
            std::string::npos);
  f.disk.files["A.BGL"].pop_back();
  EXPECT_EQ(f.Run(false, &text), kRecordsLeft) << text;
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
  FileIdentity Identity(const std::string& path) override { return base_.Identity(path); }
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
    EXPECT_EQ(Restore(f.journal, failing, false, out), 1) << fail_at;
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
  EXPECT_EQ(Restore(f.journal, counting, false, out), 0);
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
    EXPECT_NE(text.find(ShownPath(c.file) + ": cannot write " + ShownPath(c.file) +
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
      Restore(f.journal, failing, false, out);
      std::string text;
      EXPECT_EQ(f.Run(false, &text), 0) << text;
      EXPECT_EQ(f.disk.files["A.BGL"].substr(0, 8), f.a_before.substr(0, 8));
      EXPECT_NE(text.find("0 changed; the file matches"), std::string::npos) << text;
    }
  }
}

TEST(RestoreTest, ColourOnlyWhenAsked) {
  Fixture f;
  MemoryOutput plain, coloured(true);
  Restore(f.journal, f.disk, true, plain);
  Restore(f.journal, f.disk, true, coloured);
  EXPECT_EQ(plain.text.find('\x1b'), std::string::npos);
  EXPECT_NE(coloured.text.find("\x1b[32m"), std::string::npos);
  // Each line coloured from the terminal's own attributes, and reset.
  EXPECT_NE(coloured.text.find("\n\x1b[32mTotal: "), std::string::npos) << coloured.text;
  EXPECT_EQ(coloured.text.substr(coloured.text.size() - 5), "\x1b[0m\n");
  EXPECT_EQ(coloured.attributes, "");
}


// Further names of files: `links` maps a name to the name of the file it is
// another name of (a hard link), on the fixture's disk.
class LinkingDisk : public Disk {
 public:
  LinkingDisk(MemoryDisk& base, std::map<std::string, std::string> links)
      : base_(base), links_(std::move(links)) {}
  std::string CurrentDirectory() override { return base_.CurrentDirectory(); }
  std::vector<std::string> Search(const std::string& d, const std::string& p) override {
    return base_.Search(d, p);
  }
  std::vector<std::string> FindSubdirectories(const std::string& n) override {
    return base_.FindSubdirectories(n);
  }
  std::unique_ptr<TextFile> OpenText(const std::string& p) override { return base_.OpenText(p); }
  std::unique_ptr<BinaryFile> OpenBinary(const std::string& path) override {
    return base_.OpenBinary(Target(path));
  }
  FileIdentity Identity(const std::string& path) override { return base_.Identity(Target(path)); }

 private:
  std::string Target(const std::string& path) const {
    const auto link = links_.find(path);
    return link == links_.end() ? path : link->second;
  }
  MemoryDisk& base_;
  std::map<std::string, std::string> links_;
};

// The file A.BGL of 64 bytes and a journal of two records whose bytes meet,
// as the preview writes them for files with sections placed over others
// (the marker section of a crafted file laid inside an ILS record; a
// marker sharing an NDB's position fields, in a zone that holds 0°N 0°E);
// the disk holds the file after the run.
struct Crafted {
  std::string before = std::string(64, 'p');
  Journal journal;
  MemoryDisk disk;

  // The marker inside the ILS record, met first: the ILS record's write
  // spans the marker's fields, which it writes back as it reads them.
  static Crafted MarkerInsideIls() {
    Crafted c;
    c.Add("marker", 20, {22, 25});
    c.Add("ILS", 0, {5, 8, 44, 47});
    return c;
  }
  // An NDB and a marker on the same six bytes: the restore of the NDB puts
  // back the marker's too, which it then finds untouched.
  static Crafted MarkerOnNdb() {
    Crafted c;
    c.Add("NDB", 0, {4, 7});
    c.Add("marker", 2, {4, 7});
    return c;
  }

  // A record of 3-byte fields at `fields`, disabled to zero on the disk.
  void Add(const char* kind, int64_t offset, std::vector<int64_t> fields) {
    JournalRecord record{"A.BGL", kind, 4, 0, offset, 0, 0, {},
                         static_cast<int>(journal.records.size()) + 2};
    if (disk.files.empty()) disk.files["A.BGL"] = before;
    for (const int64_t at : fields) {
      std::vector<uint8_t> original;
      for (int64_t i = at; i < at + 3; ++i) {
        before[static_cast<size_t>(i)] = static_cast<char>(i);
        original.push_back(static_cast<uint8_t>(i));
        disk.files["A.BGL"][static_cast<size_t>(i)] = 0;
      }
      record.fields.push_back(Field(at, original, {0, 0, 0}));
    }
    journal.records.push_back(record);
    journal.folder = "/work";
    journal.files = {{"A.BGL", {}, 64, HashHex(before)}};
  }
};

// A file with further names: one that is still the same file is reported
// with it; one that has become a file of its own (a link broken by a copy
// and a rename) is restored on its own, and checked against the hash too.
TEST(RestoreTest, EveryNameAFileHasIsChecked) {
  Fixture f;
  f.journal.files[0].alsoNamed = {"ZRH.BGL", "OLD.BGL"};
  f.disk.files["ZRH.BGL"] = f.disk.files["A.BGL"];
  LinkingDisk disk(f.disk, {{"OLD.BGL", "A.BGL"}});
  MemoryOutput out;
  EXPECT_EQ(Restore(f.journal, disk, false, out), kAllAsBefore) << out.text;
  EXPECT_EQ(f.disk.files["A.BGL"], f.a_before);
  EXPECT_EQ(f.disk.files["ZRH.BGL"], f.a_before);
  EXPECT_EQ(out.text,
            "A.BGL: 3 restored, 0 untouched, 0 changed; the file matches its hash from before the run\n"
            "ZRH.BGL: no longer the same file as A.BGL (the link between them was broken since "
            "the preview, by a copy or a rename, say): its records are taken up in it on their "
            "own\n"
            "ZRH.BGL: 3 restored, 0 untouched, 0 changed; the file matches its hash from before "
            "the run\n"
            "OLD.BGL: another name of A.BGL (the same file, which holds its records); the file "
            "matches its hash from before the run\n" +
                ShownPath("scenery/B.BGL") +
                ": 1 restored, 0 untouched, 0 changed; the file matches its hash from "
                "before the run\n"
                "Total: 7 restored, 0 untouched, 0 changed\n");

  // The copy was changed outside the records since (the run it saw had other
  // zone lists): it differs, says so, and so does the status.
  Fixture g;
  g.journal.files[0].alsoNamed = {"ZRH.BGL"};
  g.disk.files["ZRH.BGL"] = g.disk.files["A.BGL"];
  g.disk.files["ZRH.BGL"][30] = 0;
  std::string text;
  EXPECT_EQ(g.Run(false, &text), kFileDiffers);
  EXPECT_NE(text.find("ZRH.BGL: 3 restored, 0 untouched, 0 changed; the file does not match its "
                      "hash from before the run\n"
                      "ZRH.BGL: most likely the zone lists changed between the preview and the "
                      "run (so the run disabled objects that the journal does not hold), or the "
                      "file was edited since; restore it from your backup, and next time preview "
                      "again just before the run\n"),
            std::string::npos)
      << text;
  // A further name that is gone leaves its records, as any file that
  // cannot be opened does.
  g.disk.files.erase("ZRH.BGL");
  EXPECT_EQ(g.Run(false, &text), kRecordsLeft);
  EXPECT_NE(text.find("ZRH.BGL: left alone, 3 records not restored: cannot open"), std::string::npos)
      << text;
}

// The dry run is the restore with its writes kept in memory: for every
// case, the same decisions, the same report in its own words, the same
// status, and not a byte written.
TEST(RestoreTest, DryRunDecidesReportsAndEndsAsTheRestore) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> change;
  } cases[] = {
      {"as the run left it", [](Fixture&) {}},
      {"a record changed", [](Fixture& f) { f.disk.files["A.BGL"][10] = 42; }},
      {"a byte outside the records", [](Fixture& f) { f.disk.files["A.BGL"][30] = 0; }},
      {"another length", [](Fixture& f) { f.disk.files["A.BGL"] += "x"; }},
      {"a file missing", [](Fixture& f) { f.disk.files.erase("scenery/B.BGL"); }},
      {"restored before", [](Fixture& f) { f.disk.files["A.BGL"] = f.a_before; }},
      {"a marker inside an ILS record",
       [](Fixture& f) {
         Crafted c = Crafted::MarkerInsideIls();
         f.journal = c.journal;
         f.disk = c.disk;
       }},
      {"a marker on an NDB",
       [](Fixture& f) {
         Crafted c = Crafted::MarkerOnNdb();
         f.journal = c.journal;
         f.disk = c.disk;
       }},
      {"a further name, the same file",
       [](Fixture& f) { f.journal.files[0].alsoNamed = {"OLD.BGL"}; }},
      {"a further name, a file of its own",
       [](Fixture& f) {
         f.journal.files[0].alsoNamed = {"ZRH.BGL"};
         f.disk.files["ZRH.BGL"] = f.disk.files["A.BGL"];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.change(f);
    const auto files = f.disk.files;
    LinkingDisk disk(f.disk, {{"OLD.BGL", "A.BGL"}});
    MemoryOutput dry, real;
    const int dry_status = Restore(f.journal, disk, true, dry);
    EXPECT_EQ(f.disk.files, files);
    const int status = Restore(f.journal, disk, false, real);
    EXPECT_EQ(dry_status, status);
    EXPECT_EQ(dry.text, DryRunWording(real.text));
  }
  // The crafted files come back whole, the second record found untouched
  // where the first put its bytes back.
  for (Crafted c : {Crafted::MarkerInsideIls(), Crafted::MarkerOnNdb()}) {
    MemoryOutput out;
    EXPECT_EQ(Restore(c.journal, c.disk, false, out), kAllAsBefore) << out.text;
    EXPECT_EQ(c.disk.files["A.BGL"], c.before);
  }
}

}  // namespace
}  // namespace zw::restore
