// Finds the zone lists of the current directory one after the other: the
// next one is the name after the first `skip` names of the directory's zone
// lists in name order, as a fresh search gives them. The listing is kept
// (ListingCache), so a run over many zone lists does not search the
// directory once for each of them.
#ifndef ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_
#define ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_

#include <cstddef>
#include <optional>
#include <string>

#include "platform/disk.h"
#include "platform/listing_cache.h"

namespace zw {

class ZoneListFinder {
 public:
  explicit ZoneListFinder(Disk& disk) : zone_lists_(disk, "", "*.znl") {}

  // The name after the first `skip` names, if any.
  std::optional<std::string> Next(size_t skip);

 private:
  ListingCache zone_lists_;
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_
