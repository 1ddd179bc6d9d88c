#include "platform/write_guard.h"

#include <new>

#include "platform/posix/output_buffer.h"

namespace zw {

// Every signal another process can send to end or stop the program has a
// handler (SetUpTerminal, SetUpReportOutput); while a guard is held, the
// handler holds its signal back and it is raised again as the guard ends,
// so the write is made whole first. This costs no system call per write,
// unlike blocking the signals. (SIGKILL ends a program whatever it does:
// no guard can keep it out.)
static_assert(sizeof(output_buffer::HeldSignals) <= 128);

WriteGuard::WriteGuard() { new (state_) output_buffer::HeldSignals; }
WriteGuard::~WriteGuard() {
  std::launder(reinterpret_cast<output_buffer::HeldSignals*>(state_))->~HeldSignals();
}

}  // namespace zw
