// UTF-8 decoding, in one place: the console, the wide-text conversion and
// the JSON writers all take their sequences from here.
#ifndef ZONEWIPE_PLATFORM_UTF8_H_
#define ZONEWIPE_PLATFORM_UTF8_H_

#include <cstddef>
#include <string_view>

namespace zw {

struct Utf8Sequence {
  size_t length;  // 0: the bytes at i start no sequence
  char32_t codePoint;
};

// How many bytes the sequence that `lead` starts takes (1 to 4); 0 for a
// byte that starts none.
constexpr size_t Utf8LengthFromLead(unsigned char lead) {
  return lead < 0x80                 ? 1
         : lead >= 0xC2 && lead <= 0xDF ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

// The sequence starting at text[i] (i < text.size()): shortest form, at
// most U+10FFFF; a surrogate (U+D800-U+DFFF) only with `surrogates`, which
// is how Windows' lone UTF-16 units travel (see wide_text.h).
Utf8Sequence DecodeUtf8(std::string_view text, size_t i, bool surrogates = false);

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a
// valid, shortest-form sequence of a scalar value. An ASCII byte, as most
// are, is answered without the call.
inline size_t Utf8SequenceLength(std::string_view text, size_t i) {
  if (static_cast<unsigned char>(text[i]) < 0x80) return 1;
  return DecodeUtf8(text, i).length;
}

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_UTF8_H_
