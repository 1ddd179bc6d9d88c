// Finds the zone lists of the current directory one after the other: the
// next one is the name after the first `skip` names of the directory's zone
// lists in name order, as a fresh search gives them. The sorted listing is
// kept and searched again only when the directory has changed since, so a
// run over many zone lists does not list, stat and sort the directory once
// for each of them.
#ifndef ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_
#define ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace zw {

class ZoneListFinder {
 public:
  explicit ZoneListFinder(Disk& disk) : disk_(disk) {}

  // The name after the first `skip` names, if any.
  std::optional<std::string> Next(size_t skip);

 private:
  Disk& disk_;
  bool listed_ = false;
  std::optional<DirectoryVersion> version_;  // read before names_ was listed
  std::vector<std::string> names_;
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_ZONE_LIST_FINDER_H_
