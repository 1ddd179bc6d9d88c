// Reads back the byte stream that Console writes to a terminal (UTF-8 text,
// line ends, the bell, and the few escape sequences it uses: SGR colours,
// clear screen, cursor home) as console operations, for a console that is
// driven through function calls rather than escape sequences.
#ifndef ZONEWIPE_PLATFORM_CONSOLE_STREAM_H_
#define ZONEWIPE_PLATFORM_CONSOLE_STREAM_H_

#include <string>
#include <string_view>

namespace zw {

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // UTF-8 text without control characters.
  virtual void Text(std::string_view utf8) = 0;
  virtual void LineEnd() = 0;
  virtual void Bell() = 0;
  // Palette numbers: foreground 0..15, background 0..7; both -1 for the
  // console's own colours from before the program started.
  virtual void Colors(int fg, int bg) = 0;
  virtual void ClearScreen() = 0;
  virtual void Home() = 0;
};

// Keeps the colours across calls; a sequence cut between two calls is
// completed by the next one.
class ConsoleStream {
 public:
  explicit ConsoleStream(ConsoleSink& sink) : sink_(sink) {}
  void Feed(std::string_view bytes);

 private:
  void Sequence(std::string_view params, char final_byte);

  ConsoleSink& sink_;
  std::string pending_;  // an escape sequence the last call ended in
  int fg_ = -1;
  int bg_ = -1;
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_CONSOLE_STREAM_H_
