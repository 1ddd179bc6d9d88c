// The console output, keyboard and disk of the system the program is built
// for, with the console's set-up and restoring and the command-line tail:
//   SetUpTerminal(), RestoreTerminal(), CommandTail(argc, argv),
//   NativeConsoleOutput, NativeKeyboard(output), NativeDisk,
//   WriteErrorText(text), WriteOutputText(text), CheckStandardOutput().
#ifndef ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_
#define ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_

#include <string_view>

#include "platform/system_disk.h"

#ifdef _WIN32
#include "platform/win/terminal.h"
#else
#include "platform/posix/terminal.h"
#endif

namespace zw {

#ifdef _WIN32
using NativeConsoleOutput = WinConsoleOutput;
using NativeKeyboard = WinKeyboard;
#else
using NativeConsoleOutput = PosixConsoleOutput;
using NativeKeyboard = PosixKeyboard;
#endif
using NativeDisk = SystemDisk;

// Write `text` (UTF-8, "\n" line ends) to standard error or output at once,
// in the system's line-end convention, past any buffer.
void WriteErrorText(std::string_view text);
void WriteOutputText(std::string_view text);

// Throws PlatformError when a write of the console output to standard
// output has failed (a full disk behind it): for a report that must be
// whole.
void CheckStandardOutput();

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_
