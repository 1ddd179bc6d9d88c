/*
 * EntryBegin keeps the line that Accepted later makes notes from, so it must come first; the sink
 * is called even when the list of notes is empty.
 */
#include "preview/note_taker.h"

#include "platform/console.h"
#include "preview/entry_notes.h"

namespace zw::preview {

void NoteTaker::EntryBegin(int /*line*/, const std::string& text, bool line_is_utf8) {
  line_ = text;
  lineIsUtf8_ = line_is_utf8;
}

void NoteTaker::Accepted(const ZoneEntry& /*zone*/) {
  const std::vector<Note> notes = EntryNotes(
      line_, &sceneryNames_, [&](std::string_view word) { return ForeignText(word, lineIsUtf8_); });
  count_ += static_cast<int64_t>(notes.size());
  sink_(notes);
}

}  // namespace zw::preview
