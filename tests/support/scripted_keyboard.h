// Scripted key presses for tests; records the waits instead of waiting.
#ifndef ZONEWIPE_TESTS_SUPPORT_SCRIPTED_KEYBOARD_H_
#define ZONEWIPE_TESTS_SUPPORT_SCRIPTED_KEYBOARD_H_

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace zw {

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::vector<std::string> keys);

  void DiscardWaiting() override;
  // The next scripted key; nullopt once the script is used up.
  std::optional<std::string> WaitKey() override;
  void Sleep(int milliseconds) override;
  void Pause(int milliseconds) override;

  std::deque<std::string> keys;
  int discards = 0;
  std::vector<int> sleeps;
  std::vector<int> pauses;
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_SCRIPTED_KEYBOARD_H_
