/*
 * Runs the bglbuild command in-process, with string streams standing for standard output and
 * standard error, and checks its exit status, its messages and the files it leaves. A test writes
 * a description into the scratch folder, passes its path and a target to the command, and compares
 * the result with what the parser and the builder give for the same text. The tests thus hold the
 * command to the library and leave the record layout unchecked.
 */
#include "scenery_builder/bglbuild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "scenery_builder/description.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Declaration order matters: dir is taken from scratch, so scratch must be constructed first. Both
// streams keep their text over several runs within one test.
struct SceneryBuilderCommand : ::testing::Test {
  ScratchDir scratch{"bglbuild"};
  fs::path dir = scratch.path();
  std::ostringstream out, err;

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  static Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static Bytes Expected(const std::string& text, size_t file) {
    SceneryDescription d = ParseSceneryDescription(text);
    return d.files.at(file).builder.Build();
  }
  int Run(std::vector<std::string> args) { return RunBglBuild(args, out, err); }
};

TEST_F(SceneryBuilderCommand, WritesTheDescribedFile) {
  const std::string text = "vor 47.5 8.25\nndb 47.3 8.4\ntexcell 1 33 6\n";
  const std::string desc = Write("one.txt", text);
  const fs::path target = dir / "ONE.BGL";
  ASSERT_EQ(Run({desc, target.string()}), 0) << err.str();
  EXPECT_EQ(Read(target), Expected(text, 0));
  EXPECT_NE(out.str().find("ONE.BGL"), std::string::npos);
  EXPECT_EQ(err.str(), "");
  // Run again: the file is replaced, not appended to.
  ASSERT_EQ(Run({desc, target.string()}), 0);
  EXPECT_EQ(Read(target), Expected(text, 0));
}

TEST_F(SceneryBuilderCommand, FileLinesWriteIntoADirectoryMadeForThem) {
  const std::string text = "file A.BGL\nndb 1 2\nfile B.BGL\ncom 1 2\n";
  const std::string desc = Write("two.txt", text);
  // Neither folder level exists yet, so the command has to make both.
  const fs::path outDir = dir / "scenery" / "deep";
  ASSERT_EQ(Run({desc, outDir.string()}), 0) << err.str();
  EXPECT_EQ(Read(outDir / "A.BGL"), Expected(text, 0));
  EXPECT_EQ(Read(outDir / "B.BGL"), Expected(text, 1));
  EXPECT_EQ(std::distance(fs::directory_iterator(outDir), {}), 2);
}

TEST_F(SceneryBuilderCommand, Failures) {
  EXPECT_EQ(Run({"only-one"}), 2);
  EXPECT_NE(err.str().find("usage: bglbuild DESCRIPTION"), std::string::npos);

  // The stream is emptied before the next run, or an old message could satisfy the next search.
  err.str("");
  EXPECT_EQ(Run({(dir / "missing.txt").string(), (dir / "X.BGL").string()}), 1);
  EXPECT_NE(err.str().find("cannot open"), std::string::npos) << err.str();

  err.str("");
  // The first record is good and the second lacks its longitude: the target must stay absent
  // although one record could be read.
  const std::string bad = Write("bad.txt", "vor 1 2\nvor 1\n");
  EXPECT_EQ(Run({bad, (dir / "X.BGL").string()}), 1);
  EXPECT_NE(err.str().find("bad.txt: line 2: usage: vor LAT LON"), std::string::npos)
      << err.str();
  EXPECT_FALSE(fs::exists(dir / "X.BGL"));  // nothing written

  err.str("");
  const std::string good = Write("good.txt", "vor 1 2\n");
  // Without a file line the target is a file path, and its missing parent folders are an error
  // instead of being made.
  EXPECT_EQ(Run({good, (dir / "no" / "such" / "X.BGL").string()}), 1);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();

  err.str("");
  const std::string multi = Write("multi.txt", "file A.BGL\nvor 1 2\n");
  EXPECT_EQ(Run({multi, good}), 1);  // a file where the directory should be
  EXPECT_NE(err.str().find("cannot create directory"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace zw
