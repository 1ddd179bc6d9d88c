// Ctrl+C, Ctrl+Break and closing the console window end the program from a
// thread of the system's own. A write to a scenery file or to the console
// holds a StopGuard; the stop waits for the guard, restores the console and
// ends the process while holding it, so no write is ever cut in half and none
// starts after the stop.
#ifndef ZONEWIPE_PLATFORM_WIN_STOP_GUARD_H_
#define ZONEWIPE_PLATFORM_WIN_STOP_GUARD_H_

namespace zw {

class StopGuard {
 public:
  StopGuard();
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;
};

// What the stop writes out before it restores the console: the text that
// standard output holds buffered, so an interrupted run shows every line it
// printed. Called with the guard held.
class StopFlush {
 public:
  virtual void FlushAtStop() = 0;

 protected:
  ~StopFlush() = default;
};

// The program's one standard output registers itself; nullptr unregisters.
void SetStopFlush(StopFlush* flush);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIN_STOP_GUARD_H_
