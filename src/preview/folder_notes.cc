#include "preview/folder_notes.h"

#include <algorithm>
#include <array>

#include "platform/disk.h"

namespace zw::preview {

namespace {

constexpr std::array<std::string_view, 3> kCodes = {
    "no-zone-list", "zone-list-look-alike", "zone-list-in-scenery"};

// The zone lists' search, as the run loop makes it.
constexpr std::string_view kZoneLists = "*.znl";

// A name that the search passes over but that was probably meant for a
// zone list: one that holds ".ZNL" followed by something other than a
// letter or digit (ZURICH.ZNL.txt, ZURICH.ZNL~, a name with trailing
// spaces), or whose extension is ZN or the letters of ZNL in another order.
bool LooksLikeZoneList(std::string_view name) {
  const std::string upper = ToUpperAscii(name);
  for (size_t at = upper.find(".ZNL"); at != std::string::npos; at = upper.find(".ZNL", at + 1)) {
    const size_t after = at + 4;
    const char c = after < upper.size() ? upper[after] : '.';
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return true;
  }
  const size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = upper.substr(dot + 1);
  const std::string_view znl = "ZNL";
  return extension == "ZN" ||
         (extension.size() == 3 && std::is_permutation(extension.begin(), extension.end(), znl.begin()));
}

}  // namespace

std::span<const std::string_view> FolderNoteCodes() { return kCodes; }

std::vector<Note> FolderNotes(const FolderListing& listing, const ShowText& show) {
  std::vector<Note> notes;
  const auto quoted = [&](std::string_view text) { return "\"" + show(text) + "\""; };
  const bool any = std::any_of(listing.names.begin(), listing.names.end(),
                               [](const std::string& n) { return WildcardMatch(kZoneLists, n); });
  if (!any)
    notes.push_back({"no-zone-list",
                     "The folder holds no zone list (a file named *.ZNL): zonewipe would do nothing."});
  for (const std::string& name : listing.names)
    if (!WildcardMatch(kZoneLists, name) && LooksLikeZoneList(name))
      notes.push_back({"zone-list-look-alike",
                       quoted(name) + " is not read as a zone list: only files whose names end in"
                                      " .ZNL are."});
  for (const std::string& name : listing.subfolderNames)
    if (WildcardMatch(kZoneLists, name))
      notes.push_back({"zone-list-in-scenery",
                       quoted(listing.subfolder + "/" + name) +
                           " is not read: zone lists are read from the folder itself, not from its " +
                           show(listing.subfolder) + " subfolder."});
  return notes;
}

}  // namespace zw::preview
