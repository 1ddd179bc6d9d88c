// Helpers of the acceptance tests: sceneries built from a plain-text
// description (by bglbuild, and by the builder library to learn where each
// record lies), the bytes a run must leave in them, and golden text files.
#ifndef ZONEWIPE_TESTS_E2E_ACCEPTANCE_UTIL_H_
#define ZONEWIPE_TESTS_E2E_ACCEPTANCE_UTIL_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "scenery_builder/description.h"

namespace zw::e2e {

inline const char* BglbuildBinary() { return BGLBUILD_BINARY; }
inline std::string SourcePath(const std::string& relative) {
  return std::string(ZONEWIPE_SOURCE_DIR) + "/" + relative;
}

inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(SourcePath(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + SourcePath(relative));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A golden transcript as a terminal shows it: the bells left out, every
// line right-trimmed.
inline std::vector<std::string> GoldenScreenLines(const std::string& golden) {
  std::vector<std::string> lines;
  for (std::string line : SplitLines(ReadSourceFile("tests/e2e/golden/" + golden))) {
    std::erase(line, '\a');
    lines.push_back(RightTrim(line));
  }
  return lines;
}

// Every line of the pane and its history, without the empty ones at the end.
inline std::vector<std::string> PaneLines(TmuxSession& tmux) {
  std::vector<std::string> lines = tmux.AllLines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A record the run is expected to disable: the scenery file it is in and its
// description line (words as written, comment left out).
struct Disabled {
  std::string file;
  std::string line;
};

// The files of a scenery description as built, and as they must be after a
// run that disabled exactly the `disabled` records: their position fields
// zero (a texture cell: its column field naming the 180° column), every
// other byte as built.
struct ExpectedScenery {
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
};

namespace acceptance_detail {

inline std::vector<std::string> Words(std::string line) {
  if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

inline std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

inline void Zero(std::string& bytes, size_t from, size_t count) {
  for (size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] = '\0';
}

// Disables the record whose kind byte is at `at` the way the program does.
inline void Disable(std::string& bytes, size_t at, const std::vector<std::string>& words) {
  const std::string& kind = words[0];
  if (kind == "vor") {
    Zero(bytes, at + 5, 6);
  } else if (kind == "ils") {
    Zero(bytes, at + 5, 6);
    Zero(bytes, at + 44, 6);
  } else if (kind == "ndb") {
    Zero(bytes, at + 4, 6);
  } else if (kind == "marker") {
    Zero(bytes, at + 2, 6);
  } else if (kind == "com") {
    Zero(bytes, at + 3, 6);
  } else if (kind == "object") {
    Zero(bytes, at + 1, 8);
  } else if (kind == "texcell" || kind == "texcellat") {
    const int column = 128 << (std::stoi(words[1]) - 1);
    bytes[at + 1] = static_cast<char>(column & 0xFF);
    bytes[at + 2] = static_cast<char>(column >> 8);
  } else {
    throw std::invalid_argument("\"" + kind + "\" is no record that the program disables");
  }
}

}  // namespace acceptance_detail

// `single_name` names the file of a description without "file" lines.
inline ExpectedScenery ExpectScenery(const std::string& description,
                                     const std::vector<Disabled>& disabled,
                                     const std::string& single_name = "AREA.BGL") {
  using namespace acceptance_detail;
  SceneryDescription d = ParseSceneryDescription(description);
  ExpectedScenery e;
  std::vector<std::string> names;
  for (DescribedFile& f : d.files) {
    const std::vector<uint8_t> bytes = f.builder.Build();
    const std::string name = d.multiFile ? f.name : single_name;
    names.push_back(name);
    e.before[name] = std::string(bytes.begin(), bytes.end());
  }
  e.after = e.before;

  // Record ids count the records of a file in the order of their lines.
  std::vector<int> found(disabled.size(), 0);
  int file = d.multiFile ? -1 : 0;
  size_t id = 0;
  for (const std::string& line : SplitLines(description)) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    for (char& c : words[0]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (words[0] == "file") {
      ++file;
      id = 0;
      continue;
    }
    if (words[0] == "header") continue;
    const std::string text = Joined(words);
    for (size_t i = 0; i < disabled.size(); ++i) {
      if (disabled[i].file != names.at(file) || Joined(Words(disabled[i].line)) != text) continue;
      ++found[i];
      Disable(e.after[names[file]], d.files[file].builder.Offset(id), words);
    }
    id += words[0] == "filler" && words.size() > 2 ? std::stoul(words[2]) : 1;
  }
  for (size_t i = 0; i < disabled.size(); ++i)
    if (found[i] != 1)
      throw std::invalid_argument(disabled[i].file + " \"" + disabled[i].line + "\" is described " +
                                  std::to_string(found[i]) + " times");
  return e;
}

// Byte-for-byte equality, reported as the length and the first offsets that
// differ.
inline testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  if (actual.size() != expected.size())
    failure << "length " << actual.size() << ", expected " << expected.size() << "; ";
  int shown = 0;
  for (size_t i = 0; i < std::min(actual.size(), expected.size()) && shown < 12; ++i) {
    if (actual[i] == expected[i]) continue;
    failure << "offset " << i << ": " << (static_cast<unsigned>(actual[i]) & 0xFF) << ", expected "
            << (static_cast<unsigned>(expected[i]) & 0xFF) << "; ";
    ++shown;
  }
  return failure;
}

// Compares `actual` with the golden file tests/e2e/golden/`name`. With
// ZW_UPDATE_GOLDEN=1 in the environment the file is rewritten instead.
inline testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual) {
  const std::string relative = "tests/e2e/golden/" + name;
  if (const char* update = std::getenv("ZW_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(SourcePath(relative), std::ios::binary | std::ios::trunc) << actual;
    return testing::AssertionSuccess();
  }
  std::string golden;
  try {
    golden = ReadSourceFile(relative);
  } catch (const std::exception& e) {
    return testing::AssertionFailure() << e.what();
  }
  if (actual == golden) return testing::AssertionSuccess();
  const std::vector<std::string> a = SplitLines(actual), g = SplitLines(golden);
  size_t line = 0;
  while (line < a.size() && line < g.size() && a[line] == g[line]) ++line;
  return testing::AssertionFailure()
         << relative << " differs from line " << line + 1 << ":\n  got:      \""
         << (line < a.size() ? a[line] : "(end)") << "\"\n  expected: \""
         << (line < g.size() ? g[line] : "(end)") << "\"\nwhole output:\n"
         << actual;
}

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_ACCEPTANCE_UTIL_H_
