// Windows failures as PlatformError, with the system's own text for the
// error code.
#ifndef ZONEWIPE_PLATFORM_WIN_ERROR_H_
#define ZONEWIPE_PLATFORM_WIN_ERROR_H_

#include <string>

#include "platform/platform_error.h"

namespace zw {

// "cannot <operation> <path>: <FormatMessage text of error>".
PlatformError WinSystemError(const std::string& operation, const std::string& path,
                             unsigned long error);

// The system's text for an error code, without its trailing line end.
std::string WinErrorText(unsigned long error);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_WIN_ERROR_H_
