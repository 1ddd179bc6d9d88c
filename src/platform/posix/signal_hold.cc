#include "platform/signal_hold.h"

#include <signal.h>

#include <cstring>

namespace zw {

static_assert(sizeof(sigset_t) <= 128, "the saved mask does not fit");

SignalHold::SignalHold() {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  std::memcpy(saved_, &old, sizeof old);
}

SignalHold::~SignalHold() {
  sigset_t old;
  std::memcpy(&old, saved_, sizeof old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace zw
