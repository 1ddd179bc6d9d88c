// A note as the text report prints it.
#ifndef ZONEWIPE_PREVIEW_NOTE_LINES_H_
#define ZONEWIPE_PREVIEW_NOTE_LINES_H_

#include <string>
#include <vector>

#include "preview/note.h"

namespace zw::preview {

// "note CODE: TEXT", broken between words (at runs of spaces) into lines of
// at most `width` columns (a word longer than a line keeps a line of its
// own), the first line indented by `indent` spaces and the others by
// `indent` + 4.
std::vector<std::string> NoteLines(const Note& note, int indent, int width = 80);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NOTE_LINES_H_
