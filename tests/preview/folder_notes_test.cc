#include "preview/folder_notes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zw::preview {
namespace {

std::string AsIs(std::string_view text) { return std::string(text); }

std::multiset<std::string> Codes(const std::vector<Note>& notes) {
  std::multiset<std::string> codes;
  for (const Note& n : notes) codes.insert(n.code);
  return codes;
}

// Names the zone lists' search passes over although they look like zone
// lists, a folder without a zone list, zone lists beside the scenery in its
// subfolder; and names that are plainly something else.
TEST(FolderNotesTest, NamesThatLookLikeZoneLists) {
  struct Case {
    std::vector<std::string> names;
    std::string subfolder;
    std::vector<std::string> subfolderNames;
    std::multiset<std::string> codes;
    const char* says;  // a part of the texts
  } cases[] = {
      {{"ZURICH.ZNL", "LSZH.BGL", "README.TXT", "notes.znlog"}, "", {}, {}, ""},
      {{"zurich.znl"}, "", {}, {}, ""},
      {{"LSZH.BGL"}, "", {}, {"no-zone-list"}, "holds no zone list"},
      {{}, "", {}, {"no-zone-list"}, ""},
      {{"ZURICH.ZNL.txt"},
       "",
       {},
       {"no-zone-list", "zone-list-look-alike"},
       "\"ZURICH.ZNL.txt\" is not read as a zone list: only files whose names end in .ZNL are."},
      {{"A.ZNL", "B.ZNL~", "C.ZN", "D.ZNL ", "E.ZLN", "F.znl.bak"},
       "",
       {},
       {"zone-list-look-alike", "zone-list-look-alike", "zone-list-look-alike",
        "zone-list-look-alike", "zone-list-look-alike"},
       "\"D.ZNL \""},
      {{"LSZH.ZNL"},
       "scenery",
       {"LSZH.BGL", "OLD.ZNL", "old.znl.txt"},
       {"zone-list-in-scenery"},
       "\"scenery/OLD.ZNL\" is not read: zone lists are read from the folder itself, not from its"
       " scenery subfolder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.empty() ? "(none)" : c.names.front());
    const std::vector<Note> notes =
        FolderNotes(FolderListing{c.names, c.subfolder, c.subfolderNames}, AsIs);
    EXPECT_EQ(Codes(notes), c.codes);
    std::string texts;
    for (const Note& n : notes) texts += n.text + "\n";
    EXPECT_NE(texts.find(c.says), std::string::npos) << texts;
  }
}

}  // namespace
}  // namespace zw::preview
