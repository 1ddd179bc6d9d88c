// Writing a whole file so that readers see either the old file or the new
// one, never a part.
#ifndef ZONEWIPE_PLATFORM_REPLACE_FILE_H_
#define ZONEWIPE_PLATFORM_REPLACE_FILE_H_

#include <string>
#include <string_view>

namespace zw {

// Writes `contents` to a new temporary file beside `path`, flushes it to the
// disk and renames it to `path`, replacing any file there. On failure the
// temporary file is removed, `path` is as it was, and PlatformError is
// thrown.
void ReplaceFile(const std::string& path, std::string_view contents);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_REPLACE_FILE_H_
