#include "platform/key_decoder.h"

namespace zw {

namespace {

std::string Extended(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// "ESC [ n ~" keys.
int TildeKey(int n) {
  switch (n) {
    case 1: case 7: return 71;   // Home
    case 2: return 82;           // Ins
    case 3: return 83;           // Del
    case 4: case 8: return 79;   // End
    case 5: return 73;           // PgUp
    case 6: return 81;           // PgDn
    case 11: return 59; case 12: return 60; case 13: return 61;
    case 14: return 62; case 15: return 63;
    case 17: return 64; case 18: return 65; case 19: return 66;
    case 20: return 67; case 21: return 68;
    case 23: return 133; case 24: return 134;
    default: return 0;
  }
}

// Final letters of "ESC [ x" and "ESC O x".
int LetterKey(int c) {
  switch (c) {
    case 'A': return 72;  // Up
    case 'B': return 80;  // Down
    case 'C': return 77;  // Right
    case 'D': return 75;  // Left
    case 'H': return 71;  // Home
    case 'F': return 79;  // End
    case 'P': return 59;  // F1..F4
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    default: return 0;
  }
}

}  // namespace

std::string DecodeKey(int first, const ByteSource& next) {
  if (first != 0x1b) return std::string(1, static_cast<char>(first));
  const int second = next(kEscapeTimeoutMs);
  if (second < 0) return std::string(1, '\x1b');
  if (second == 'O') {
    const int c = next(kEscapeTimeoutMs);
    return Extended(c < 0 ? 0 : LetterKey(c));
  }
  if (second != '[') {
    // ESC followed by another key (Alt+key): an extended key we do not name.
    return Extended(0);
  }
  // CSI: parameters and intermediates up to a final byte 0x40..0x7E. The
  // linux console sends F1..F5 as "ESC [ [ A".."E".
  int c = next(kEscapeTimeoutMs);
  if (c == '[') {
    const int f = next(kEscapeTimeoutMs);
    return Extended(f >= 'A' && f <= 'E' ? 59 + (f - 'A') : 0);
  }
  int first_param = -1;
  bool in_first = true;
  int length = 0;
  while (c >= 0 && !(c >= 0x40 && c <= 0x7e) && length < 32) {
    if (in_first && c >= '0' && c <= '9') {
      first_param = (first_param < 0 ? 0 : first_param) * 10 + (c - '0');
      if (first_param > 1000) first_param = 1000;
    } else {
      in_first = false;
    }
    c = next(kEscapeTimeoutMs);
    ++length;
  }
  if (c < 0 || length >= 32) return Extended(0);
  if (c == '~') return Extended(TildeKey(first_param));
  return Extended(LetterKey(c));
}

}  // namespace zw
