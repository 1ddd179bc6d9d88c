/*
 * Feeds argument lists to ParseOptions and checks what comes back: either the parsed options with
 * an empty error, or a message naming the bad argument. The tables hold one command line per row,
 * and each row is parsed afresh, so no state passes between cases.
 */
#include "preview/options.h"

#include <gtest/gtest.h>

namespace zw::preview {
namespace {

// Labels a table row in failure output; the words are not quoted, so an argument containing a
// space looks like two.
std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += a + " ";
  return line;
}

// A value option takes the next word even if it is "-": in "--geojson - F" the dash goes to
// geojson and F is the folder. After "--", "--help" is a folder name, and without a folder the
// result is ".".
TEST(OptionsTest, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string folder, geojson, html;
    bool all, help, version;
  } cases[] = {
      {{}, ".", "", "", false, false, false},
      {{"demo"}, "demo", "", "", false, false, false},
      {{"--geojson", "-", "F", "--html=map.html", "--all-objects"}, "F", "-", "map.html", true,
       false, false},
      {{"--geojson=out.json"}, ".", "out.json", "", false, false, false},
      {{"--", "--help"}, "--help", "", "", false, false, false},
      {{"-"}, "-", "", "", false, false, false},
      {{"--help"}, ".", "", "", false, true, false},
      {{"-h", "x"}, "x", "", "", false, true, false},
      {{"--version"}, ".", "", "", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const ParsedOptions p = ParseOptions(c.args);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.folder, c.folder);
    EXPECT_EQ(p.options.geojson, c.geojson);
    EXPECT_EQ(p.options.html, c.html);
    EXPECT_EQ(p.options.allObjects, c.all);
    EXPECT_EQ(p.options.help, c.help);
    EXPECT_EQ(p.options.version, c.version);
  }
}

TEST(OptionsTest, JournalFile) {
  EXPECT_EQ(ParseOptions({"--journal", "undo.jsonl", "F"}).options.journal, "undo.jsonl");
  EXPECT_EQ(ParseOptions({"F", "--journal=u.jsonl"}).options.journal, "u.jsonl");
  EXPECT_EQ(ParseOptions({"--journal=u.jsonl", "F"}).options.folder, "F");
  EXPECT_EQ(ParseOptions({"F"}).options.journal, "");
  EXPECT_FALSE(ParseOptions({"--journal", "u.jsonl"}).options.force);
  EXPECT_TRUE(ParseOptions({"--journal", "u.jsonl", "F", "--force"}).options.force);
  // Only some error is required here, whereas the strict test pins the whole message.
  EXPECT_NE(ParseOptions({"--force=yes"}).error, "");
}

TEST(OptionsTest, Strict) {
  EXPECT_TRUE(ParseOptions({"F", "--strict"}).options.strict);
  EXPECT_FALSE(ParseOptions({"F"}).options.strict);
  EXPECT_EQ(ParseOptions({"--strict=yes"}).error, "unknown option --strict=yes");
}

// An empty value counts as missing, and html and journal refuse the "-" that geojson accepts.
TEST(OptionsTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a part of the message
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--help=yes"}, "unknown option --help=yes"},
      {{"--geojson"}, "--geojson needs a FILE"},
      {{"--html="}, "--html needs a FILE"},
      {{"--html", "-"}, "--html needs a FILE"},
      {{"a", "b"}, "more than one FOLDER: b"},
      {{"--journal"}, "--journal needs a FILE"},
      {{"--journal", "-"}, "--journal needs a FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const std::string error = ParseOptions(c.args).error;
    // A substring search finds an empty string anywhere, so each row needs a non-empty expected
    // text.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zw::preview
