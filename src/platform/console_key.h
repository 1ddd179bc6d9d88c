// The key answer of one key event of a console that reports keys as events
// (key down or up, virtual key, scan code, character), as on a DOS keyboard:
// a key with a character is that character, any other key character 0 and
// its scan code.
#ifndef ZONEWIPE_PLATFORM_CONSOLE_KEY_H_
#define ZONEWIPE_PLATFORM_CONSOLE_KEY_H_

#include <cstdint>
#include <optional>
#include <string>

namespace zw {

struct ConsoleKeyEvent {
  bool down = true;
  uint16_t virtual_key = 0;
  uint16_t scan_code = 0;
  char16_t character = 0;
};

// nullopt for events that are no key press of their own: a key released, a
// modifier (Shift, Ctrl, Alt, the locks) pressed alone, or the half of a
// character outside the basic plane that a second event completes.
// `high_surrogate` carries that half from one event to the next.
std::optional<std::string> ConsoleKeyAnswer(const ConsoleKeyEvent& event,
                                            char16_t& high_surrogate);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CONSOLE_KEY_H_
