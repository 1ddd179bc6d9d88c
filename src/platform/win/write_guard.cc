#include "platform/write_guard.h"

#include <new>

#include "platform/win/stop_guard.h"

namespace zw {

// Ctrl+C, Ctrl+Break and the console's closing end the program from a
// thread of the system's own, which waits for the stop guard: held for the
// whole write, it keeps the stop out of it.
static_assert(sizeof(StopGuard) <= 128);

WriteGuard::WriteGuard() { new (state_) StopGuard; }
WriteGuard::~WriteGuard() { std::launder(reinterpret_cast<StopGuard*>(state_))->~StopGuard(); }

}  // namespace zw
