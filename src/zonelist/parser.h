// The zone-entry parser.
#ifndef ZONEWIPE_ZONELIST_PARSER_H_
#define ZONEWIPE_ZONELIST_PARSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "zonelist/entry_reader.h"
#include "zonelist/zone_entry.h"

namespace zw {

// Fills `zone` (cleared by the caller) from one zone-entry line. The line is
// not empty and starts with neither " ", "!" nor "#". Returns the reasons of
// an incomplete entry ("No file name", ...), whose filePattern is left
// empty; empty for a complete entry. The parser prints nothing: the run
// loop reports a rejection, with the reasons and the echo below.
std::vector<std::string> ParseZoneEntry(const std::string& entry, ZoneEntry& zone);

// The echo copy of an entry that its error report shows: the line
// upper-cased, with the eleven spaces the parser appends to it.
std::string EntryEcho(std::string_view entry);

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_PARSER_H_
