#include "journal/journal_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "journal/byte_reader.h"
#include "journal/journal_lines.h"
#include "platform/input_stream.h"

namespace zw {
namespace {

// The numbers keep the rules that the reader enforces. In the first record the field at 205 has 3
// bytes and ends where the one at 208 begins, so the two touch without overlapping, and the second
// ends at 211, below the file's length of 514. The last member of each record is the line it
// stands on.
Journal Sample() {
  Journal j;
  j.folder = "/home/pilot/fs5 \xe9t\xe9";  // not UTF-8: kept byte for byte
  j.time = "2026-12-23T22:15:14Z";
  // ALIAS.BGL is a further name of the first file. It survives the round trip, but a record that
  // gives it as its file is refused (the case "alias as file" below).
  j.files = {{"LSZH.BGL", {"ALIAS.BGL"}, 514, std::string(64, 'a')},
             {"Scenery/SWISS.bgl", {}, 322, std::string(64, '0')}};
  // The texture record has NaN where the first record has 47.5 and 8.25. NaN is not equal to
  // itself, so a check of the whole journal has to compare texts and not these numbers.
  j.records = {
      {"LSZH.BGL", "ILS", 2, 0, 200, 47.5, 8.25,
       {{205, {1, 2, 3}, {0, 0, 0}}, {208, {4, 5, 6}, {0, 0, 0}}}, 2},
      {"Scenery/SWISS.bgl", "texture", 1, 3, 300, std::nan(""), std::nan(""),
       {{301, {0x10, 0x00}, {0x7f, 0x02}}}, 3},
  };
  return j;
}

Journal Read(const std::string& text) { return ReadJournal(text); }

TEST(JournalReaderTest, ReadsBackWhatWasWritten) {
  const Journal j = Sample();
  const std::string text = JournalText(j);
  const Journal back = Read(text);
  EXPECT_EQ(back.folder, j.folder);
  EXPECT_EQ(back.time, j.time);
  ASSERT_EQ(back.files.size(), 2u);
  EXPECT_EQ(back.files[0].alsoNamed, j.files[0].alsoNamed);
  EXPECT_EQ(back.files[1].length, 322);
  // Fatal on purpose: the lines below index both records and would read past the end of a shorter
  // vector.
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0].fields[1].original, (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(back.records[1].level, 3);
  EXPECT_EQ(back.records[1].line, 3);
  // The text up to the first LF is the header line, so this compares the headers byte for byte,
  // the folder's non-UTF-8 bytes included.
  EXPECT_EQ(JournalText(back).substr(0, text.find('\n')), text.substr(0, text.find('\n')));
  // CR LF line ends read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Read(crlf).records.size(), 2u);
  // A lone CR at the end of the file (the last line's LF lost) is not part
  // of the last line, as in a zone list: the record reads whole.
  std::string lone_cr = text.substr(0, text.size() - 1) + "\r";
  const Journal cut = Read(lone_cr);
  ASSERT_EQ(cut.records.size(), 2u);
  EXPECT_EQ(cut.records[1].level, 3);
  EXPECT_EQ(cut.records[1].line, 3);
}

// Each hostile or damaged journal is refused with the line it is on, before
// anything acts on it.
TEST(JournalReaderTest, RefusesBadJournalsNamingTheLine) {
  const std::string header = JournalHeaderLine(Sample());
  const std::string good_record = JournalRecordLine(Sample().records[0]);
  const auto with_file = [](const std::string& name) {
    Journal j = Sample();
    j.files[0].name = name;
    j.records.clear();
    return JournalText(j);
  };
  const auto record = [&](const std::string& json) { return header + good_record + json + "\n"; };
  // Wraps the field in a record of LSZH.BGL, whose length is 514. A field of 3 bytes at 512 would
  // end at 515 and is refused, while one at 101 fits, so those cases fail only for their sizes or
  // hex digits.
  const auto field = [&](const std::string& f) {
    return record(R"({"file":"LSZH.BGL","kind":"VOR","recordKind":3,"offset":100,"fields":[)" + f +
                  "]}");
  };
  struct Case {
    const char* what;
    std::string text;
    int line;
    // Only a part of the expected message, so the wording around it may change without breaking
    // the case.
    const char* message;
  } cases[] = {
      {"empty file", "", 1, "not an undo journal"},
      {"a zone list", "! Zurich\r\nLSZH N4727 E00833 25 VOR\r\n", 1, "not an undo journal"},
      {"other JSON", "{\"type\":\"FeatureCollection\"}\n", 1, "not an undo journal"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1, "not an undo journal"},
      {"version 2", R"({"journal":"zonewipe-undo","version":2,"folder":"/","time":"","files":[]})",
       1, "journal version 2"},
      // Once the line names the format, what is wrong with it is said.
      {"lone surrogate",
       R"({"journal":"zonewipe-undo","version":1,"folder":"/fs\ud800","time":"","files":[]})", 1,
       "not JSON: a lone surrogate \\ud800 in a string (alone, only \\udc80 to \\udcff are "
       "allowed: the bytes 0x80 to 0xFF of a name that is not UTF-8) at column 53"},
      {"damaged header", header.substr(0, 60) + "\n" + good_record, 1, "not JSON: "},
      {"repeated member",
       R"({"journal":"zonewipe-undo","version":1,"version":1,"folder":"/","time":"","files":[]})",
       1, "not JSON: repeated key \"version\""},
      {"no folder", R"({"journal":"zonewipe-undo","version":1,"time":"","files":[]})", 1,
       "no \"folder\""},
      {"absolute name", with_file("/etc/passwd.BGL"), 1, "absolute"},
      {"parent folder", with_file("../LSZH.BGL"), 1, "\"..\""},
      {"dot folder", with_file("./LSZH.BGL"), 1, "\"..\""},
      {"two folders", with_file("scenery/x/LSZH.BGL"), 1, "more than one folder"},
      {"other folder", with_file("texture/LSZH.BGL"), 1, "other than the scenery folder"},
      {"backslash", with_file("scenery\\LSZH.BGL"), 1, "backslash"},
      {"drive", with_file("C:LSZH.BGL"), 1, "colon"},
      {"empty part", with_file("scenery//LSZH.BGL"), 1, "empty part"},
      {"NUL", with_file(std::string("LSZH.BGL\0.BGL", 13)), 1, "NUL"},
      {"not a scenery file", with_file("ZURICH.ZNL"), 1, "extension .BGL"},
      {"empty name", with_file(""), 1, "empty file name"},
      {"name twice",
       R"({"journal":"zonewipe-undo","version":1,"folder":"/","time":"","files":[)"
       R"({"file":"A.BGL","length":1,"sha256":")" + std::string(64, 'a') + R"("},)"
       R"({"file":"A.BGL","length":1,"sha256":")" + std::string(64, 'a') + R"("}]})",
       1, "twice"},
      {"bad hash", with_file("LSZH.BGL").replace(with_file("LSZH.BGL").find("aaaa"), 1, "A"), 1,
       "sha256"},
      {"negative length",
       R"({"journal":"zonewipe-undo","version":1,"folder":"/","time":"","files":[)"
       R"({"file":"A.BGL","length":-1,"sha256":")" + std::string(64, 'a') + R"("}]})",
       1, "whole number"},
      {"damaged line", header + good_record.substr(0, 40) + "\n", 2, "not JSON"},
      {"empty line", header + "\n" + good_record, 2, "empty line"},
      {"not an object", record("[1,2]"), 3, "not a JSON object"},
      {"record given twice", header + good_record + good_record, 3, "twice"},
      {"given twice, then damaged", header + good_record + good_record + "{\n", 3, "twice"},
      {"a line too long", record(std::string(70000, ' ') + good_record), 3,
       "a line longer than 65536 bytes"},
      {"unknown file", record(R"({"file":"OTHER.BGL","kind":"VOR","recordKind":3,"offset":1,)"
                              R"("fields":[{"offset":2,"original":"01","disabled":"00"}]})"),
       3, "does not list"},
      {"alias as file", record(R"({"file":"ALIAS.BGL","kind":"VOR","recordKind":3,"offset":1,)"
                               R"("fields":[{"offset":2,"original":"01","disabled":"00"}]})"),
       3, "does not list"},
      {"unknown kind", record(R"({"file":"LSZH.BGL","kind":"AIR","recordKind":3,"offset":1,)"
                              R"("fields":[{"offset":2,"original":"01","disabled":"00"}]})"),
       3, "unknown record kind"},
      {"record past the end", record(R"({"file":"LSZH.BGL","kind":"VOR","recordKind":3,)"
                                     R"("offset":514,"fields":[{"offset":2,"original":"01",)"
                                     R"("disabled":"00"}]})"),
       3, "outside the file's length"},
      {"field past the end", field(R"({"offset":512,"original":"010203","disabled":"000000"})"), 3,
       "outside the file's length"},
      {"huge offset", field(R"({"offset":99999999999999999999,"original":"01","disabled":"00"})"), 3,
       "whole number"},
      {"sizes differ", field(R"({"offset":101,"original":"0102","disabled":"00"})"), 3, "differ"},
      {"odd hex", field(R"({"offset":101,"original":"012","disabled":"000"})"), 3, "hex"},
      {"upper-case hex", field(R"({"offset":101,"original":"0A","disabled":"00"})"), 3, "lower-case"},
      {"not hex", field(R"({"offset":101,"original":"zz","disabled":"00"})"), 3, "hex"},
      {"five bytes", field(R"({"offset":101,"original":"0102030405","disabled":"0000000000"})"), 3,
       "1 to 4 bytes"},
      {"no fields", field(""), 3, "no or too many fields"},
      {"overlapping fields", field(R"({"offset":101,"original":"0102","disabled":"0000"},)"
                                   R"({"offset":102,"original":"02","disabled":"00"})"),
       3, "overlap"},
      {"fields far apart", field(R"({"offset":1,"original":"01","disabled":"00"},)"
                                 R"({"offset":5000,"original":"02","disabled":"00"})"),
       3, "outside the file's length"},
      {"negative field offset", field(R"({"offset":-1,"original":"01","disabled":"00"})"), 3,
       "whole number"},
      {"fractional offset", field(R"({"offset":1.5,"original":"01","disabled":"00"})"), 3,
       "whole number"},
  };
  for (const Case& c : cases) {
    try {
      Read(c.text);
      // Reached only when Read returns normally. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const JournalError& error) {
      EXPECT_EQ(error.line(), c.line) << c.what << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// A stream that hands out its bytes a few at a time, as a pipe may.
class Trickle : public InputStream {
 public:
  explicit Trickle(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out at most 1 + at_ % 7 bytes, so large requests get pieces of 1, 2, 4, 1, 2, 4 and so
  // on, which split lines at arbitrary places. The piece is empty only at the end or when nothing
  // is asked for, and at_ never passes the size, so the subtraction can't wrap.
  size_t Read(uint8_t* out, size_t n) override {
    n = std::min({n, bytes_.size() - at_, 1 + at_ % 7});
    std::copy_n(bytes_.data() + at_, n, out);
    at_ += n;
    return n;
  }
  // With no size to ask for, a stream that is too long shows itself only while it is being read.
  std::optional<int64_t> Size() const override { return std::nullopt; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// Rebuilds a Journal from the two callbacks. They write to different members, so their order
// doesn't matter here. Nothing is cleared between runs: a second read into the same object appends
// to the first.
class Collect : public JournalReceiver {
 public:
  void Record(JournalRecord&& record, size_t file, ObjectKind kind) override {
    journal.records.push_back(std::move(record));
    // files and kinds run parallel to journal.records: entry i of each belongs to record i.
    files.push_back(file);
    kinds.push_back(kind);
  }
  void Header(JournalHeader&& header) override {
    journal.folder = header.folder;
    journal.time = header.time;
    for (size_t f = 0; f < header.files.size(); ++f) journal.files.push_back(header.files.Get(f));
  }
  Journal journal;
  std::vector<size_t> files;
  std::vector<ObjectKind> kinds;
};

// Read from a stream in pieces, a journal is read as from its text, each
// record handed on with its file and kind; a stream longer than the limit
// is refused on the line where the limit falls.
TEST(JournalReaderTest, ReadsAJournalInPiecesAsItComes) {
  const std::string text = JournalText(Sample());
  Trickle stream(text);
  // The limit is exactly the text's length, which must still be accepted; the reader further down
  // gets one byte less and must refuse.
  ByteReader in(stream, static_cast<int64_t>(text.size()));
  Collect collect;
  ReadJournal(in, collect);
  EXPECT_EQ(JournalText(collect.journal), text);
  // The file arrives as an index into the header's list: 0 for LSZH.BGL, 1 for Scenery/SWISS.bgl.
  EXPECT_EQ(collect.files, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(collect.kinds, (std::vector<ObjectKind>{ObjectKind::kIls, ObjectKind::kTexture}));

  Trickle longer(text);
  ByteReader limited(longer, static_cast<int64_t>(text.size()) - 1);
  try {
    // Reusing collect is harmless, as its contents were checked above and are not looked at again.
    ReadJournal(limited, collect);
    ADD_FAILURE() << "read past the limit";
  } catch (const JournalError& error) {
    EXPECT_EQ(error.line(), 3);
    EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
  }
}

TEST(JournalReaderTest, FieldsOfARecordSpreadAtMostOneSmallRegion) {
  Journal j = Sample();
  // At the sample's 514 bytes the far field would be refused for lying outside the file. The
  // larger length leaves the distance between the fields as the only reason.
  j.files[0].length = 100000;
  j.records.resize(1);
  // From byte 10 to byte 4106 is 4097 bytes, one too many.
  j.records[0].fields = {{10, {1}, {0}}, {10 + 4096, {1}, {0}}};
  EXPECT_THROW(Read(JournalText(j)), JournalError);
  // Bytes 10 to 4105 make exactly 4096, the widest spread allowed. The first field also lies
  // before the record's own offset of 200, which is accepted.
  j.records[0].fields = {{10, {1}, {0}}, {10 + 4095, {1}, {0}}};
  EXPECT_EQ(Read(JournalText(j)).records.size(), 1u);
}

}  // namespace
}  // namespace zw
