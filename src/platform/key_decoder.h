// Turns the bytes a terminal sends for a key into one key answer: an
// ordinary key is one character; a function or cursor key's escape sequence
// is character 0 followed by the key's DOS scan code.
#ifndef ZONEWIPE_PLATFORM_KEY_DECODER_H_
#define ZONEWIPE_PLATFORM_KEY_DECODER_H_

#include <functional>
#include <string>

namespace zw {

// Returns the next byte, waiting at most `timeout_ms` (-1: without limit);
// -1 when none came in time or the input ended.
using ByteSource = std::function<int(int timeout_ms)>;

// How long the rest of an escape sequence may take to arrive; a lone ESC
// with nothing after it within this time is the Esc key.
inline constexpr int kEscapeTimeoutMs = 50;

// Decodes one key whose first byte is `first`. Unknown escape sequences are
// read to their end and give character 0 followed by character 0.
std::string DecodeKey(int first, const ByteSource& next);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_KEY_DECODER_H_
