/*
 * Blocks every blockable signal while an object lives, then restores the mask it saved, so holds
 * nest.
 */
#include "platform/posix/signal_hold.h"

namespace zw {

SignalHold::SignalHold() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &saved_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace zw
