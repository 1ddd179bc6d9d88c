/*
 * Hands out keys from the front of a queue and logs each wait's milliseconds without waiting;
 * discarding is only counted, so the scripted keys stay queued.
 */
#include "support/scripted_keyboard.h"

namespace zw {

ScriptedKeyboard::ScriptedKeyboard(std::vector<std::string> keys)
    : keys(keys.begin(), keys.end()) {}

void ScriptedKeyboard::DiscardWaiting() { ++discards; }

std::optional<std::string> ScriptedKeyboard::WaitKey() {
  if (keys.empty()) return std::nullopt;
  std::string key = keys.front();
  keys.pop_front();
  return key;
}

void ScriptedKeyboard::Sleep(int milliseconds) { sleeps.push_back(milliseconds); }

void ScriptedKeyboard::Pause(int milliseconds) { pauses.push_back(milliseconds); }

}  // namespace zw
