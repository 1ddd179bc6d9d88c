// The zone-entry parser.
#ifndef ZONEWIPE_ZONELIST_PARSER_H_
#define ZONEWIPE_ZONELIST_PARSER_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "zonelist/entry_reader.h"
#include "zonelist/zone_entry.h"

namespace zw {

// Fills `zone` (cleared by the caller) from one zone-entry line. An
// incomplete entry gets the error report on `console` (bell, tone, yellow
// lines, white echo, a two-second pause on `keyboard`) and an empty
// filePattern. The line is not empty and starts with neither " ", "!" nor "#".
// Returns the report's reason lines ("No file name", ...), empty for a
// complete entry.
std::vector<std::string> ParseZoneEntry(const std::string& entry, ZoneEntry& zone,
                                        Console& console, Keyboard& keyboard);

}  // namespace zw

#endif  // ZONEWIPE_ZONELIST_PARSER_H_
