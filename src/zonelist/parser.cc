/*
 * Passes a zone entry on to ReadZoneEntry and builds the padded upper-case echo for error reports.
 */
#include "zonelist/parser.h"

#include "platform/ascii.h"

namespace zw {

std::vector<std::string> ParseZoneEntry(const std::string& entry, ZoneEntry& zone) {
  return ReadZoneEntry(entry, zone);
}

std::string EntryEcho(std::string_view entry) {
  return ToUpperAscii(entry) + std::string(11, ' ');
}

}  // namespace zw
