// The error report of a rejected zone entry.
#ifndef ZONEWIPE_DRIVER_ENTRY_ERROR_REPORT_H_
#define ZONEWIPE_DRIVER_ENTRY_ERROR_REPORT_H_

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace zw {

// The report of the entry `entry` that the parser rejected for `reasons`
// (ParseZoneEntry's answer, not empty): the bell and the tone on `keyboard`,
// the yellow lines with the reasons, the white echo of the upper-cased line,
// then a two-second pause that a key ends early. The colour is left white.
void PrintEntryErrorReport(Console& console, Keyboard& keyboard, const std::string& entry,
                           const std::vector<std::string>& reasons);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_ENTRY_ERROR_REPORT_H_
