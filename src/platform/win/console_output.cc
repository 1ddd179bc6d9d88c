// Standard output on Windows: a console driven through the console API, or
// a pipe or file that gets the text with CR LF line ends.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/console_stream.h"
#include "platform/line_ends.h"
#include "platform/wide_text.h"
#include "platform/win/stop_guard.h"
#include "platform/win/terminal.h"

namespace zw {

namespace {

DWORD g_write_error = 0;  // the first failed write's error; guarded by StopGuard

void WriteAll(HANDLE handle, const char* data, size_t n) {
  while (n > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30));
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) {
      // Kept for a program that checks its report; the rest is dropped.
      const DWORD error = written == 0 && GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
      if (g_write_error == 0) g_write_error = error;
      return;
    }
    data += written;
    n -= written;
  }
}

}  // namespace

// The console screen buffer: text as UTF-16, colours as attributes.
class WinConsoleOutput::Screen : public ConsoleSink {
 public:
  explicit Screen(HANDLE handle) : handle_(handle), stream_(*this) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(handle_, &info)) {
      original_ = info.wAttributes;
      width_ = info.dwSize.X;
      column_ = info.dwCursorPosition.X;
    }
    attributes_ = original_;
  }

  void Feed(std::string_view bytes) {
    stream_.Feed(bytes);
    WritePending();
  }

  void Text(std::string_view utf8) override {
    const std::u16string wide = Utf8ToWide(utf8);
    for (char16_t u : wide) {
      pending_ += u;
      if (u >= 0xDC00 && u <= 0xDFFF) continue;  // second half of a pair
      // The console moves to the next line as soon as a line is full.
      at_edge_ = false;
      if (++column_ >= width_) {
        column_ = 0;
        at_edge_ = true;
      }
    }
  }

  void LineEnd() override {
    // A full line has already moved the cursor to the next one.
    if (!at_edge_) pending_ += u"\r\n";
    at_edge_ = false;
    column_ = 0;
  }

  // The console's bell as a short tone (a console under wine passes
  // character 7 on to its terminal only this way).
  void Bell() override {
    WritePending();
    Beep(800, 200);
  }

  void Colors(int fg, int bg) override {
    WritePending();
    attributes_ = fg < 0 ? original_ : static_cast<WORD>((fg & 15) | ((bg & 7) << 4));
    SetConsoleTextAttribute(handle_, attributes_);
  }

  void ClearScreen() override {
    WritePending();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(handle_, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(handle_, attributes_, cells, COORD{0, 0}, &done);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top);
    const SHORT right = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left);
    SMALL_RECT top{0, 0, right, height};
    SetConsoleWindowInfo(handle_, TRUE, &top);
  }

  void Home() override {
    WritePending();
    SetConsoleCursorPosition(handle_, COORD{0, 0});
    column_ = 0;
    at_edge_ = false;
  }

 private:
  void WritePending() {
    const char16_t* data = pending_.data();
    size_t n = pending_.size();
    while (n > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(n < 4096 ? n : 4096);
      if (!WriteConsoleW(handle_, data, chunk, &written, nullptr) || written == 0) break;
      data += written;
      n -= written;
    }
    pending_.clear();
  }

  HANDLE handle_;
  ConsoleStream stream_;
  WORD original_ = 7;
  WORD attributes_ = 7;
  int width_ = 80;
  int column_ = 0;
  bool at_edge_ = false;
  std::u16string pending_;
};

bool ColourWanted() {
  DWORD mode;
  const char* no_color = std::getenv("NO_COLOR");
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
         (no_color == nullptr || no_color[0] == '\0');
}

WinConsoleOutput::WinConsoleOutput(bool colours) : colours_(colours) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  is_console_ = GetConsoleMode(handle, &mode) != 0;
  if (is_console_) screen_ = std::make_unique<Screen>(handle);
  SetStopFlush(this);
}

WinConsoleOutput::~WinConsoleOutput() { SetStopFlush(nullptr); }

void WinConsoleOutput::Write(std::string_view bytes) {
  StopGuard guard;
  buffer_.append(bytes);
  if (buffer_.size() >= (1 << 16)) WriteOut();
}

void WinConsoleOutput::Flush() {
  StopGuard guard;
  WriteOut();
}

void WinConsoleOutput::FlushAtStop() { WriteOut(); }

unsigned long WinConsoleOutput::WriteError() {
  StopGuard guard;
  return g_write_error;
}

void WinConsoleOutput::WriteOut() {
  if (screen_) {
    screen_->Feed(buffer_);
  } else {
    const std::string text = WithCrLf(buffer_);
    WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
  }
  buffer_.clear();
}

}  // namespace zw
