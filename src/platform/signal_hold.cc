#include "platform/signal_hold.h"

#ifdef _WIN32

// The console's Ctrl-C arrives on a thread of its own there, not in the
// middle of a write.
namespace zw {
SignalHold::SignalHold() {}
SignalHold::~SignalHold() {}
}  // namespace zw

#else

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

#endif
