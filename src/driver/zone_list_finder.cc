/*
 * Indexes the kept listing by `skip`; a value at or past its end gives nullopt.
 */
#include "driver/zone_list_finder.h"

#include <vector>

namespace zw {

std::optional<std::string> ZoneListFinder::Next(size_t skip) {
  const std::vector<std::string>& names = zone_lists_.Names();
  if (skip >= names.size()) return std::nullopt;
  return names[skip];
}

}  // namespace zw
