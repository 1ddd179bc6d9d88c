// zonewipe: disables chosen scenery objects inside the zones of the zone
// lists in the current directory.
#include <exception>

#include "platform/failure_report.h"
#include "driver/run_loop.h"
#include "platform/native_platform.h"
#include "platform/platform_error.h"

int main(int argc, char** argv) {
  zw::SetUpTerminal();
  zw::NativeConsoleOutput output;
  zw::Console console(output);
  zw::NativeKeyboard keyboard(output);
  zw::NativeDisk disk;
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
    zw::ReportFailure(e.what());
    return 1;
  }
}
