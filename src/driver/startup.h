// Start-up: the switch, the banner, scenery discovery, the warning and the
// confirmation; and the key input of both prompts.
#ifndef ZONEWIPE_DRIVER_STARTUP_H_
#define ZONEWIPE_DRIVER_STARTUP_H_

#include <optional>
#include <string>

#include "driver/platform_set.h"
#include "driver/program_state.h"

namespace zw {

// True when the tail, left-trimmed and upper-cased, contains "/E".
bool ParseAutoConfirm(const std::string& tail);

// Discards waiting keys, then answers "c" under autoConfirm or waits for a
// key; nullopt at the end of input.
std::optional<std::string> ReadPromptKey(const ProgramState& state, Keyboard& keyboard);

// Runs start-up; true when the user confirmed and the zone lists are next.
bool RunStartup(PlatformSet& platform, ProgramState& state, const std::string& tail);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_STARTUP_H_
