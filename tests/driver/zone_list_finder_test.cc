// The run over the zone lists with their listing kept while the folder's
// version stays the same: the lists come in the order, and each as often, as
// a fresh search for every list gives them, also when lists are added or
// removed during the run; the folder is searched again only when its version
// changed or cannot vouch for the last search.
#include "driver/zone_list_finder.h"

#include <gtest/gtest.h>

#include <functional>

#include "driver/run_loop.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"
#include "support/text_lines.h"

namespace zw {
namespace {

// A folder in memory whose version is scripted and whose zone-list searches
// are counted; `on_open` runs when a zone list is opened (another program
// changing the folder while that list is read).
class VersionedDisk : public MemoryDisk {
 public:
  VersionedDisk() : MemoryDisk("/fs") {}
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override {
    if (pattern == "*.znl") ++zone_list_searches;
    return MemoryDisk::Search(directory, pattern);
  }
  std::unique_ptr<TextFile> OpenText(const std::string& path) override {
    if (on_open) on_open(*this, path);
    return MemoryDisk::OpenText(path);
  }
  std::optional<DirectoryVersion> ListingVersion(const std::string& directory) override {
    EXPECT_EQ(directory, "");
    if (!settled) return std::nullopt;
    DirectoryVersion v;
    v.changedSeconds = version;
    return v;
  }
  // A zone list added (or, with `remove`, taken away) by another program.
  // Adding one that is there already changes no entry.
  void Change(const std::string& name, bool remove = false) {
    if (!remove && files.count(name)) return;
    if (remove) {
      files.erase(name);
    } else {
      files[name] = "# added\r\n";
    }
    if (bumps_version) ++version;
  }

  bool settled = true;
  bool bumps_version = true;
  int version = 1;
  int zone_list_searches = 0;
  std::function<void(VersionedDisk&, const std::string&)> on_open;
};

// The zone lists in the order the run processed them.
std::vector<std::string> Processed(VersionedDisk& disk) {
  MemoryOutput out;
  Console console(out);
  ScriptedKeyboard keyboard;
  PlatformSet platform{console, keyboard, disk};
  EXPECT_EQ(RunProgram(platform, "/E"), 0);
  std::vector<std::string> names;
  for (const std::string& line : SplitLines(out.text))
    if (line.rfind("Processing ", 0) == 0) names.push_back(line.substr(11));
  return names;
}

TEST(ZoneListFinderTest, OrderAndSearchesAsTheFolderChanges) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    bool settled;
    std::function<void(VersionedDisk&, const std::string&)> on_open;
    Names processed;
    int searches;
  } cases[] = {
      {"unchanged folder: one search", true, nullptr, {"A.ZNL", "B.ZNL", "C.ZNL"}, 1},
      {"folder that cannot vouch: a search for every list", false, nullptr,
       {"A.ZNL", "B.ZNL", "C.ZNL"}, 4},
      {"list added after the current one", true,
       [](VersionedDisk& d, const std::string& p) { if (p == "A.ZNL") d.Change("AB.ZNL"); },
       {"A.ZNL", "AB.ZNL", "B.ZNL", "C.ZNL"}, 2},
      // The count of lists done then points at the current one again.
      {"list added before the current one", true,
       [](VersionedDisk& d, const std::string& p) { if (p == "B.ZNL") d.Change("A0.ZNL"); },
       {"A.ZNL", "B.ZNL", "B.ZNL", "C.ZNL"}, 2},
      {"list removed", true,
       [](VersionedDisk& d, const std::string& p) { if (p == "A.ZNL") d.Change("B.ZNL", true); },
       {"A.ZNL", "C.ZNL"}, 2},
      {"changes while the folder cannot vouch", false,
       [](VersionedDisk& d, const std::string& p) {
         if (p == "A.ZNL") d.Change("AB.ZNL");
         if (p == "AB.ZNL") d.Change("C.ZNL", true);
       },
       {"A.ZNL", "AB.ZNL", "B.ZNL"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VersionedDisk disk;
    disk.files = {{"X.BGL", std::string(128, '\0')},
                  {"A.ZNL", "# a\r\n"},
                  {"B.ZNL", "# b\r\n"},
                  {"C.ZNL", "# c\r\n"}};
    disk.settled = c.settled;
    disk.on_open = c.on_open;
    EXPECT_EQ(Processed(disk), c.processed);
    EXPECT_EQ(disk.zone_list_searches, c.searches);
  }
}

}  // namespace
}  // namespace zw
