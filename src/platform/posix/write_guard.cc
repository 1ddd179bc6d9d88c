#include "platform/write_guard.h"

namespace zw {

WriteGuard::WriteGuard() {}
WriteGuard::~WriteGuard() {}

}  // namespace zw
