// Keys on Windows: key events from the console, or bytes from a pipe or
// file (each byte a scripted answer).
#include <windows.h>

#include <chrono>

#include "platform/console_key.h"
#include "platform/pause_loop.h"
#include "platform/win/terminal.h"

namespace zw {

namespace {

ConsoleKeyEvent KeyEventOf(const INPUT_RECORD& record) {
  const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
  return ConsoleKeyEvent{k.bKeyDown != 0, k.wVirtualKeyCode, k.wVirtualScanCode,
                         static_cast<char16_t>(k.uChar.UnicodeChar)};
}

}  // namespace

WinKeyboard::WinKeyboard(ConsoleOutput& output)
    : output_(output), input_(GetStdHandle(STD_INPUT_HANDLE)) {
  DWORD mode;
  is_console_ = GetConsoleMode(input_, &mode) != 0;
}

std::optional<std::string> WinKeyboard::ReadConsoleKey(bool wait) {
  for (;;) {
    if (!wait) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return std::nullopt;
    }
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0) {
      ended_ = true;
      return std::nullopt;
    }
    if (record.EventType != KEY_EVENT) continue;
    std::optional<std::string> key = ConsoleKeyAnswer(KeyEventOf(record), high_surrogate_);
    if (key) return key;
  }
}

void WinKeyboard::DiscardWaiting() {
  // Without a console each byte is a scripted answer: keep them all.
  if (!is_console_ || ended_) return;
  while (ReadConsoleKey(false)) {
  }
}

std::optional<std::string> WinKeyboard::WaitKey() {
  output_.Flush();
  if (ended_) return std::nullopt;
  if (is_console_) return ReadConsoleKey(true);
  char c;
  DWORD got = 0;
  if (!ReadFile(input_, &c, 1, &got, nullptr) || got == 0) {
    ended_ = true;  // end of input, or an error: no more keys
    return std::nullopt;
  }
  return std::string(1, c);
}

void WinKeyboard::Sleep(int milliseconds) {
  output_.Flush();
  ::Sleep(static_cast<DWORD>(milliseconds));
}

void WinKeyboard::PlayNote(int frequency_hz, int milliseconds) {
  output_.Flush();
  const auto start = std::chrono::steady_clock::now();
  const int tone = milliseconds * 7 / 8;
  Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(tone));
  // Beep may return early (no sound device, or a console that only rings):
  // the note keeps its length all the same.
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start).count();
  if (spent < milliseconds) ::Sleep(static_cast<DWORD>(milliseconds - spent));
}

void WinKeyboard::Pause(int milliseconds) {
  output_.Flush();
  if (!is_console_ || ended_) {
    ::Sleep(static_cast<DWORD>(milliseconds));
    return;
  }
  // A key press ends the pause early; the key stays waiting. Other events
  // (key releases, focus, a modifier alone) are taken out of the way.
  PauseLoop(milliseconds, [this](long long left) {
    const DWORD r = WaitForSingleObject(input_, static_cast<DWORD>(left));
    if (r == WAIT_TIMEOUT) return PauseWait::kEnd;
    if (r != WAIT_OBJECT_0) {
      ::Sleep(static_cast<DWORD>(left));
      return PauseWait::kEnd;
    }
    INPUT_RECORD records[16];
    DWORD got = 0;
    if (!PeekConsoleInputW(input_, records, 16, &got)) return PauseWait::kEnd;
    char16_t high = high_surrogate_;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == KEY_EVENT && ConsoleKeyAnswer(KeyEventOf(records[i]), high))
        return PauseWait::kEnd;
    }
    ReadConsoleInputW(input_, records, got, &got);
    high_surrogate_ = high;
    return PauseWait::kGoOn;
  });
}

}  // namespace zw
