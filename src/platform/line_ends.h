// Line ends for a system that writes them as CR LF: the program's texts end
// their lines with "\n" alone.
#ifndef ZONEWIPE_PLATFORM_LINE_ENDS_H_
#define ZONEWIPE_PLATFORM_LINE_ENDS_H_

#include <string>
#include <string_view>

namespace zw {

// `text` with a CR before every LF.
inline std::string WithCrLf(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_LINE_ENDS_H_
