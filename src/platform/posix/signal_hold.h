// Holds back the signals that would end the program while a short piece of
// work that must not be cut in two runs: a signal that arrives meanwhile is
// delivered when the hold ends. (A write that spans two pages of a file can
// otherwise be cut between them by a signal that ends the program.) POSIX
// only: on Windows the console's stop arrives on a thread of its own, not in
// the middle of a write.
#ifndef ZONEWIPE_PLATFORM_POSIX_SIGNAL_HOLD_H_
#define ZONEWIPE_PLATFORM_POSIX_SIGNAL_HOLD_H_

#include <signal.h>

namespace zw {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;  // the signal mask before the hold
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_POSIX_SIGNAL_HOLD_H_
