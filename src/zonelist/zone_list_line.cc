/*
 * Classifies a raw line by its first character that is not a space.
 */
#include "zonelist/zone_list_line.h"

namespace zw {

ZoneListLine ReadZoneListLine(std::string_view raw) {
  const size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::string_view text = raw.substr(start);
  const ZoneListLine::Kind kind = text[0] == '!'   ? ZoneListLine::kHeading
                                  : text[0] == '#' ? ZoneListLine::kComment
                                                   : ZoneListLine::kEntry;
  // The text keeps its '!' or '#' and points into raw, which must outlive it.
  return {kind, text};
}

}  // namespace zw
