// The console output, keyboard and disk of the system the program is built
// for: NativeConsoleOutput, NativeKeyboard(output), NativeDisk, with the
// terminal's primitives (platform/terminal.h).
#ifndef ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_
#define ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_

#include "platform/system_disk.h"
#include "platform/terminal.h"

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

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_NATIVE_PLATFORM_H_
