#include "platform/signal_hold.h"

// The console's Ctrl-C arrives on a thread of its own there, not in the
// middle of a write.
namespace zw {
SignalHold::SignalHold() {}
SignalHold::~SignalHold() {}
}  // namespace zw
