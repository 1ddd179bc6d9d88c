// Notes on a zone entry: what in an accepted line almost surely means
// something else than what zonewipe does with it. The analysis is a pure
// function of the line (and of the scenery files' names, when known): it
// reads the line as the parser does and changes nothing.
#ifndef ZONEWIPE_PREVIEW_ENTRY_NOTES_H_
#define ZONEWIPE_PREVIEW_ENTRY_NOTES_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preview/note.h"

namespace zw::preview {

// The notes on one zone-entry line (left-trimmed, as the run loop hands it
// to the parser), each word's first, then the entry's: none for a rejected
// entry, whose reasons already say what is wrong. `sceneryNames` are the
// names of the files in the folder the entry's search looks in; null when
// they are not known, which leaves out the notes that need them. `show`
// gives the words of the line as the notes quote them.
std::vector<Note> EntryNotes(std::string_view entry, const std::vector<std::string>* sceneryNames,
                             const ShowText& show);

// Every code EntryNotes gives.
std::span<const std::string_view> EntryNoteCodes();

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ENTRY_NOTES_H_
