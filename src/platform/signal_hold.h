// Holds back the signals that would end the program while a short piece of
// work that must not be cut in two runs: a signal that arrives meanwhile is
// delivered when the hold ends. (A write that spans two pages of a file can
// otherwise be cut between them by a signal that ends the program.)
#ifndef ZONEWIPE_PLATFORM_SIGNAL_HOLD_H_
#define ZONEWIPE_PLATFORM_SIGNAL_HOLD_H_

namespace zw {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  // The signal mask before the hold (a sigset_t where there is one).
  alignas(8) unsigned char saved_[128];
};

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_SIGNAL_HOLD_H_
