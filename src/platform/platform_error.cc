/*
 * Builds, without throwing it, the exception for a failed system call from the caller's saved
 * errno.
 */
#include "platform/platform_error.h"

#include <cstring>

namespace zw {

PlatformError SystemError(const std::string& operation, const std::string& path,
                          int error_number) {
  return PlatformError("cannot " + operation + " " + path + ": " +
                       std::strerror(error_number));
}

}  // namespace zw
