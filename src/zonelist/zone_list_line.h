// What a line of a zone list is, as the run reads it: leading spaces are
// passed over; then nothing left is a blank line, a '!' begins a heading, a
// '#' a comment, and anything else is a zone entry.
#ifndef ZONEWIPE_ZONELIST_ZONE_LIST_LINE_H_
#define ZONEWIPE_ZONELIST_ZONE_LIST_LINE_H_

#include <string_view>

namespace zw {

struct ZoneListLine {
  enum Kind { kBlank, kHeading, kComment, kEntry } kind = kBlank;
  // The line without its leading spaces (empty for a blank line); a view
  // into the line it was read from.
  std::string_view text;
};

ZoneListLine ReadZoneListLine(std::string_view raw);

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_ZONE_LIST_LINE_H_
