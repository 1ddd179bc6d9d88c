// The terminal's primitives, declared once; platform/posix/terminal.cc and
// platform/win/terminal.cc implement them.
#ifndef ZONEWIPE_PLATFORM_TERMINAL_H_
#define ZONEWIPE_PLATFORM_TERMINAL_H_

#include <string>
#include <string_view>

namespace zw {

// Sets up the handling of the program's end (signals on POSIX, the console's
// control events on Windows) that restores the terminal, and takes the key
// input mode (raw mode, or the console's key events) where standard input
// is a terminal the program may use. Call once at start.
void SetUpTerminal();
// For a program that reads no keys (the companion programs): the same
// handling of the end for its report on standard output, whose attributes
// (colours) are reset when `escapes` and standard output is a terminal, and
// whose buffer is written out before the program ends; the input's mode is
// never touched. Call once at start.
void SetUpReportOutput(bool escapes);
// Writes out what is buffered and restores the terminal's saved mode and
// attributes; from then on the key mode is not taken again. Safe to call
// more than once.
void RestoreTerminal();

// Whether a report on standard output is to be coloured: standard output is
// a terminal and NO_COLOR is unset or empty.
bool ColourWanted();

// The command-line tail: the arguments (on Windows as Windows splits them,
// in UTF-8) joined with single spaces.
std::string CommandTail(int argc, char** argv);

// Write `text` (UTF-8, "\n" line ends) to standard error or output at once,
// in the system's line-end convention, past any buffer.
void WriteErrorText(std::string_view text);
void WriteOutputText(std::string_view text);

// Throws PlatformError when a write of the console output to standard
// output has failed (a full disk behind it): for a report that must be
// whole.
void CheckStandardOutput();

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_TERMINAL_H_
