// A directory search kept while the directory's version (Disk::ListingVersion)
// stays the same, so that asking for it again and again does not list, stat
// and sort the directory each time: what it gives is what a fresh search
// gives now. Where the version cannot vouch for the last search (a change
// not yet settled, a file system without stamps), it searches again.
#ifndef ZONEWIPE_PLATFORM_LISTING_CACHE_H_
#define ZONEWIPE_PLATFORM_LISTING_CACHE_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk.h"

namespace zw {

class ListingCache {
 public:
  // Disk::Search(directory, pattern), kept.
  ListingCache(Disk& disk, std::string directory, std::string pattern)
      : disk_(disk), directory_(std::move(directory)), pattern_(std::move(pattern)) {}

  // The names the search gives now; valid until the next call.
  const std::vector<std::string>& Names();

 private:
  Disk& disk_;
  std::string directory_;
  std::string pattern_;
  bool listed_ = false;
  std::optional<DirectoryVersion> version_;  // read before names_ was listed
  std::vector<std::string> names_;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_LISTING_CACHE_H_
