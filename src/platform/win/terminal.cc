#include "platform/win/terminal.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "platform/wide_text.h"
#include "platform/win/stop_guard.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace zw {

namespace {

// Taken by every write in progress and, for good, by the stop.
SRWLOCK g_stop_lock = SRWLOCK_INIT;
StopFlush* g_stop_flush = nullptr;  // guarded by g_stop_lock

// The console's state from before the program started, read by the control
// handler's thread.
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_input_mode = 0;
volatile LONG g_input_saved = 0;
HANDLE g_output = INVALID_HANDLE_VALUE;
DWORD g_output_mode = 0;
WORD g_attributes = 0;
CONSOLE_CURSOR_INFO g_cursor{};
volatile LONG g_output_saved = 0;

BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Wait for a write in progress; none starts after this. A scenery
  // file's write is one short call; only a write to standard output can
  // block for good (a pipe whose reader stopped reading): after two seconds
  // the stop goes ahead without writing out the report.
  bool locked = false;
  for (int i = 0; i < 200 && !(locked = TryAcquireSRWLockExclusive(&g_stop_lock)); ++i) Sleep(10);
  if (locked && g_stop_flush) g_stop_flush->FlushAtStop();
  RestoreTerminal();
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

StopGuard::StopGuard() { AcquireSRWLockExclusive(&g_stop_lock); }
StopGuard::~StopGuard() { ReleaseSRWLockExclusive(&g_stop_lock); }

void SetStopFlush(StopFlush* flush) {
  StopGuard guard;
  g_stop_flush = flush;
}

namespace {

// Saves the output console's colours and cursor for RestoreTerminal.
bool SaveOutputState() {
  g_output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleMode(g_output, &g_output_mode) || !GetConsoleScreenBufferInfo(g_output, &info))
    return false;
  g_attributes = info.wAttributes;
  GetConsoleCursorInfo(g_output, &g_cursor);
  g_output_saved = 1;
  return true;
}

}  // namespace

void SetUpReportOutput(bool /*escapes*/) {
  // No keys are read: the input's mode is never touched. Ctrl+C writes out
  // the report so far and leaves the console's colours as they were.
  SetConsoleCtrlHandler(OnControl, TRUE);
  SaveOutputState();
  std::atexit(RestoreTerminal);
}

void SetUpTerminal() {
  SetConsoleCtrlHandler(OnControl, TRUE);
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  if (GetConsoleMode(g_input, &g_input_mode)) {
    DWORD mode = g_input_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                    ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT |
                                                    ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT;  // Ctrl+C stays a control event
    SetConsoleMode(g_input, mode);
    g_input_saved = 1;
    // A console that a terminal stands behind (wine's) takes the keys typed
    // before the program started from the terminal only once the program
    // first asks for input: ask at once, so that they are in the console by
    // the time the first prompt throws waiting keys away. Elsewhere a wait
    // of no time has no effect.
    WaitForSingleObject(g_input, 0);
  }
  if (SaveOutputState()) {
    // Without escape-sequence processing the console wraps a full line at
    // once, which the output's column count relies on.
    DWORD mode = g_output_mode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    SetConsoleMode(g_output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  }
  std::atexit(RestoreTerminal);
}

void RestoreTerminal() {
  if (g_input_saved) SetConsoleMode(g_input, g_input_mode);
  if (g_output_saved) {
    SetConsoleTextAttribute(g_output, g_attributes);
    if (g_cursor.dwSize != 0) SetConsoleCursorInfo(g_output, &g_cursor);
    SetConsoleMode(g_output, g_output_mode);
  }
}

std::string CommandTail(int argc, char** argv) {
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  std::string tail;
  if (!args) {
    for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
    return tail;
  }
  for (int i = 1; i < n; ++i) {
    if (i > 1) tail += ' ';
    tail += WideToUtf8(reinterpret_cast<const char16_t*>(args[i]));
  }
  LocalFree(args);
  return tail;
}

}  // namespace zw
