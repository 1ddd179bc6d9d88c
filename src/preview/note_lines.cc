/*
 * Wraps a note greedily: each word goes on the current line if it fits, else it opens a new one.
 */
#include "preview/note_lines.h"

#include "platform/console.h"

namespace zw::preview {

std::vector<std::string> NoteLines(const Note& note, int indent, int width) {
  const std::string text = "note " + note.code + ": " + note.text;
  std::vector<std::string> lines;
  std::string line(static_cast<size_t>(indent), ' ');
  int columns = indent;
  bool empty = true;  // no word on the line yet
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    i = end + 1;
    if (word.empty()) continue;  // a run of spaces breaks like one
    // Width is counted in glyphs, not bytes, as UTF-8 letters may take several bytes.
    const int wide = static_cast<int>(TrustedGlyphs(word).size());
    // At width 80 with 74 columns used, a word of 5 still fits (74 + 1 + 5).
    if (!empty && columns + 1 + wide > width) {
      lines.push_back(line);
      line.assign(static_cast<size_t>(indent + 4), ' ');
      columns = indent + 4;
      empty = true;
    }
    if (!empty) {
      line += ' ';
      ++columns;
    }
    line += word;
    columns += wide;
    empty = false;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace zw::preview
