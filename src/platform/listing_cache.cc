#include "platform/listing_cache.h"

namespace zw {

const std::vector<std::string>& ListingCache::Names() {
  // The version is read before the search: a change while the search runs
  // shows in the next version.
  const std::optional<DirectoryVersion> version = disk_.ListingVersion(directory_);
  if (!listed_ || !version || version != version_) {
    names_ = disk_.Search(directory_, pattern_);
    version_ = version;
    listed_ = true;
  }
  return names_;
}

}  // namespace zw
