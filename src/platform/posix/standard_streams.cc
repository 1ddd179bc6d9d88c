/*
 * Writes text through stdio, flushing after each call, and turns an error recorded by the output
 * buffer into an exception.
 */
#include <cstdio>
#include <string>

#include "platform/native_platform.h"
#include "platform/platform_error.h"
#include "platform/posix/output_buffer.h"

namespace zw {

void WriteErrorText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WriteOutputText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void CheckStandardOutput() {
  // Zero means no failed write; any other value becomes the exception's error number.
  if (const int error = output_buffer::WriteError())
    throw SystemError("write", "the standard output", error);
}

}  // namespace zw
