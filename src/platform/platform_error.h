// Failures of the operating system (a file that cannot be opened, read or
// written, a read before the start of a file, a failing directory search).
// They are thrown and caught in one place, the program's main function, which
// restores the terminal, reports the message on standard error and exits 1.
#ifndef ZONEWIPE_PLATFORM_PLATFORM_ERROR_H_
#define ZONEWIPE_PLATFORM_PLATFORM_ERROR_H_

#include <stdexcept>
#include <string>

namespace zw {

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message)
      : std::runtime_error(message) {}
};

// "cannot <operation> <path>: <reason of errno>".
PlatformError SystemError(const std::string& operation, const std::string& path,
                          int error_number);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_PLATFORM_ERROR_H_
