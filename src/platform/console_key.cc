#include "platform/console_key.h"

#include "platform/wide_text.h"

namespace zw {

namespace {

// Virtual keys that only modify others: Shift, Ctrl, Alt, Caps Lock, the left
// and right Windows keys, Num Lock, Scroll Lock, and the left/right variants
// of Shift, Ctrl and Alt.
bool IsModifier(uint16_t vk) {
  return (vk >= 0x10 && vk <= 0x12) || vk == 0x14 || vk == 0x5B || vk == 0x5C ||
         vk == 0x90 || vk == 0x91 || (vk >= 0xA0 && vk <= 0xA5);
}

}  // namespace

std::optional<std::string> ConsoleKeyAnswer(const ConsoleKeyEvent& event,
                                            char16_t& high_surrogate) {
  if (!event.down) return std::nullopt;
  const char16_t ch = event.character;
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    high_surrogate = ch;
    return std::nullopt;
  }
  if (ch != 0) {
    std::u16string units;
    if (ch >= 0xDC00 && ch <= 0xDFFF && high_surrogate != 0) units += high_surrogate;
    units += ch;
    high_surrogate = 0;
    return WideToUtf8(units);
  }
  high_surrogate = 0;
  if (IsModifier(event.virtual_key)) return std::nullopt;
  // Keys that have a control character on a DOS keyboard, also when the
  // console reports them without it (wine does for Esc).
  switch (event.virtual_key) {
    case 0x08: return "\b";
    case 0x09: return "\t";
    case 0x0D: return "\r";
    case 0x1B: return "\x1b";
  }
  return std::string(1, '\0') + static_cast<char>(event.scan_code & 0xFF);
}

}  // namespace zw
