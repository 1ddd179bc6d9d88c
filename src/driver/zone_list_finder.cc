#include "driver/zone_list_finder.h"

namespace zw {

std::optional<std::string> ZoneListFinder::Next(size_t skip) {
  // The version is read before the search: a change while the search runs
  // shows in the next version.
  const std::optional<DirectoryVersion> version = disk_.ListingVersion("");
  if (!listed_ || !version || version != version_) {
    names_ = disk_.Search("", "*.znl");
    version_ = version;
    listed_ = true;
  }
  if (skip >= names_.size()) return std::nullopt;
  return names_[skip];
}

}  // namespace zw
