// Key input, the tone and the pauses.
#ifndef ZONEWIPE_PLATFORM_KEYBOARD_H_
#define ZONEWIPE_PLATFORM_KEYBOARD_H_

#include <optional>
#include <string>

namespace zw {

// An ordinary key is one character; an extended key (function and cursor
// keys) is character 0 followed by its DOS scan code.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Throws away every key already waiting (whole escape sequences).
  virtual void DiscardWaiting() = 0;
  // Waits for one key without echo; nullopt at the end of input.
  virtual std::optional<std::string> WaitKey() = 0;
  // Waits the given time; nothing ends it early.
  virtual void Sleep(int milliseconds) = 0;
  // One note of the given pitch lasting the given time: a tone for seven
  // eighths of it, silence for the last eighth. Where no tone can be played
  // (a terminal) the time passes in silence.
  virtual void PlayNote(int /*frequency_hz*/, int milliseconds) { Sleep(milliseconds); }
  // Waits the given time, or less when a key is pressed at a terminal. The
  // key is left waiting.
  virtual void Pause(int milliseconds) = 0;
};

// A keyboard that never waits: no key is ever pressed (WaitKey answers the
// end of input), and the tone's and the pauses' waits return at once. For
// runs that nobody watches.
class NoWaitKeyboard : public Keyboard {
 public:
  void DiscardWaiting() override {}
  std::optional<std::string> WaitKey() override { return std::nullopt; }
  void Sleep(int /*milliseconds*/) override {}
  void Pause(int /*milliseconds*/) override {}
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_KEYBOARD_H_
