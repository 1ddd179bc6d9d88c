// Notes on the folder a run starts in: files that look like zone lists but
// are not found by the zone lists' search, and a folder without any zone
// list. A pure function of the names handed in.
#ifndef ZONEWIPE_PREVIEW_FOLDER_NOTES_H_
#define ZONEWIPE_PREVIEW_FOLDER_NOTES_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "preview/note.h"

namespace zw::preview {

struct FolderListing {
  // The names of the folder's regular files.
  std::vector<std::string> names;
  // The scenery subfolder the scenery files come from, as the notes name
  // it ("scenery"), and its files' names; empty when the scenery files are
  // in the folder itself.
  std::string subfolder;
  std::vector<std::string> subfolderNames;
};

// `show` gives a file name as the notes quote it.
std::vector<Note> FolderNotes(const FolderListing& listing, const ShowText& show);

// Every code FolderNotes gives.
std::span<const std::string_view> FolderNoteCodes();

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_FOLDER_NOTES_H_
