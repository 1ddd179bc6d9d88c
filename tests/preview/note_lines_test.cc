#include "preview/note_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace zw::preview {
namespace {

// Broken between words into lines of at most 80 columns (a degree sign is
// one), the first line indented, the others four columns further; a word
// longer than a line is kept whole.
TEST(NoteLinesTest, BreaksBetweenWordsWithinTheWidth) {
  const Note note{"coordinate-not-digits",
                  "\"N4727,\" holds a character that is not a digit after its letter: its 6 "
                  "characters make it the form Nddmmt (degrees, minutes and tenths of a minute), "
                  "read as 47\u00B002'41\"N."};
  const std::vector<std::string> lines = NoteLines(note, 2);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("  note coordinate-not-digits: \"N4727,\" holds", 0), 0u) << lines[0];
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(TrustedGlyphs(lines[i]).size(), 80u) << lines[i];
    if (i > 0) {
      EXPECT_EQ(lines[i].rfind("      ", 0), 0u) << lines[i];
      EXPECT_NE(lines[i][6], ' ') << lines[i];
      // The word that begins this line did not fit on the one before.
      const std::string first = lines[i].substr(6, lines[i].find(' ', 6) - 6);
      EXPECT_GT(TrustedGlyphs(lines[i - 1]).size() + 1 + TrustedGlyphs(first).size(), 80u);
    }
    joined += (i > 0 ? " " : "") + lines[i].substr(i == 0 ? 2 : 6);
  }
  EXPECT_EQ(joined, "note " + note.code + ": " + note.text);

  const std::string long_word(100, 'X');
  EXPECT_EQ(NoteLines(Note{"no-scenery-file", long_word + " end"}, 0),
            (std::vector<std::string>{"note no-scenery-file:", "    " + long_word, "    end"}));
}

}  // namespace
}  // namespace zw::preview
