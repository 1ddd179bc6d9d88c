// zonewipe: disables chosen scenery objects inside the zones of the zone
// lists in the current directory.
#include <cstdio>
#include <exception>

#include "driver/failure_report.h"
#include "driver/run_loop.h"
#include "platform/platform_error.h"
#include "platform/posix_disk.h"
#include "platform/posix_terminal.h"

int main(int argc, char** argv) {
  zw::SetUpTerminal();
  zw::PosixConsoleOutput output;
  zw::Console console(output);
  zw::PosixKeyboard keyboard(output);
  zw::PosixDisk disk;
  zw::PlatformSet platform{console, keyboard, disk};
  try {
    const int status = zw::RunProgram(platform, zw::CommandTail(argc, argv));
    console.ResetAttributes();
    zw::RestoreTerminal();
    return status;
  } catch (const std::exception& e) {
    // The one failure path: what was printed so far stays, the terminal is
    // restored, and the reason goes to standard error.
    if (console.column() != 0) console.EndLine();
    console.ResetAttributes();
    zw::RestoreTerminal();
    std::fputs(zw::FailureReport(e.what()).c_str(), stderr);
    return 1;
  }
}
