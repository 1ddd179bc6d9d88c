// A kept listing gives what a fresh search gives: it searches again when the
// directory's version changed or cannot vouch for the last search, and only
// then.
#include "platform/listing_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_disk.h"
#include "support/memory_disk.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

using Names = std::vector<std::string>;

// A memory folder whose version is scripted (nullopt: cannot vouch) and
// whose searches are counted.
class ScriptedVersionDisk : public MemoryDisk {
 public:
  std::vector<std::string> Search(const std::string& directory,
                                  const std::string& pattern) override {
    ++searches;
    return MemoryDisk::Search(directory, pattern);
  }
  std::optional<DirectoryVersion> ListingVersion(const std::string& directory) override {
    EXPECT_EQ(directory, "Scenery");
    if (!version) return std::nullopt;
    DirectoryVersion v;
    v.changedSeconds = *version;
    return v;
  }

  std::optional<int> version = 1;
  int searches = 0;
};

TEST(ListingCacheTest, SearchesAgainOnlyWhenTheVersionCannotVouch) {
  // Each step: the version then, a file added before the call (or none),
  // the names the call gives and the searches made by then.
  struct Step {
    std::optional<int> version;
    const char* added;
    Names names;
    int searches;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"same version: one search", {{1, "", {"A.BGL"}, 1}, {1, "", {"A.BGL"}, 1}}},
      {"new version: the change shows",
       {{1, "", {"A.BGL"}, 1}, {2, "Scenery/B.BGL", {"A.BGL", "B.BGL"}, 2}, {2, "", {"A.BGL", "B.BGL"}, 2}}},
      {"cannot vouch: a search each time",
       {{std::nullopt, "", {"A.BGL"}, 1}, {std::nullopt, "Scenery/B.BGL", {"A.BGL", "B.BGL"}, 2},
        {std::nullopt, "", {"A.BGL", "B.BGL"}, 3}}},
      {"settles after a change: searched once more",
       {{std::nullopt, "", {"A.BGL"}, 1}, {1, "Scenery/B.BGL", {"A.BGL", "B.BGL"}, 2},
        {1, "", {"A.BGL", "B.BGL"}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedVersionDisk disk;
    disk.files = {{"Scenery/A.BGL", ""}, {"Scenery/X.TXT", ""}, {"B.BGL", ""}};
    ListingCache cache(disk, "Scenery", "*.bgl");
    for (const Step& step : c.steps) {
      disk.version = step.version;
      if (*step.added) disk.files[step.added] = "";
      EXPECT_EQ(cache.Names(), step.names);
      EXPECT_EQ(disk.searches, step.searches);
    }
  }
}

// On the real disk a file added just after a search shows at once: a folder
// changed so recently cannot vouch for the kept names.
TEST(ListingCacheTest, RealFolderShowsAFileAddedJustNow) {
  ScratchDir dir("zonewipe-listing");
  SystemDisk disk(dir.str());
  std::ofstream(dir.path() / "A.ZNL") << "";
  ListingCache cache(disk, "", "*.znl");
  EXPECT_EQ(cache.Names(), Names{"A.ZNL"});
  std::ofstream(dir.path() / "B.ZNL") << "";
  EXPECT_EQ(cache.Names(), (Names{"A.ZNL", "B.ZNL"}));
}

}  // namespace
}  // namespace zw
