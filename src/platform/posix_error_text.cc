/*
 * Writes error text by its length, so the view needs no terminating null.
 */
#include <cstdio>
#include <string>

#include "platform/native_platform.h"

namespace zw {

void WriteErrorText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace zw
