/*
 * Scans output one UTF-8 character at a time, stopping at the first malformed sequence or
 * forbidden control character, and separately strips trailing spaces from text.
 */
#include "output_text.h"

namespace zw::e2e {

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A continuation byte or 0xF8 and above also gives 1, so a scan still advances; IsPlainText
  // tells these from ASCII by their high bit.
  return 1;
}

std::string RightTrim(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

testing::AssertionResult IsPlainText(std::string_view bytes, int bells) {
  int bells_seen = 0;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t n = Utf8Length(c);
    unsigned cp = c;
    // The length test keeps the loop below from reading past the end when a character is cut off.
    bool valid = i + n <= bytes.size() && !(c >= 0x80 && n == 1);
    if (valid && n > 1) {
      // Keeps the lead byte's payload bits: for C2 9B, 0x7F >> 2 is 0x1F, leaving 2, and the loop
      // makes 0x9B, a C1 control.
      cp = c & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
        if ((t & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    if (!valid)
      return testing::AssertionFailure() << "byte " << i << " (0x" << std::hex << unsigned{c}
                                         << ") is not UTF-8";
    if (cp == '\a') {
      ++bells_seen;
    } else if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) {
      return testing::AssertionFailure()
             << "control character U+" << std::hex << cp << " at byte " << std::dec << i
             << " near \"" << bytes.substr(i > 20 ? i - 20 : 0, 40) << "\"";
    }
    i += n;
  }
  // Too few bells fail as well as too many.
  if (bells_seen != bells)
    return testing::AssertionFailure() << bells_seen << " bells, expected " << bells;
  return testing::AssertionSuccess();
}

}  // namespace zw::e2e
