// Read-only shared mappings of open files, and the handling of the bus
// errors a read of one raises when its page is gone (the file was shortened)
// or cannot be read (an I/O error): the handler puts zero pages in place of
// the rest of that mapping and marks it faulted, so the read that faulted
// goes on and every later use of the bytes can tell.
#ifndef ZONEWIPE_PLATFORM_POSIX_MAPPING_H_
#define ZONEWIPE_PLATFORM_POSIX_MAPPING_H_

#include <cstddef>
#include <memory>

#include "platform/disk.h"

namespace zw {

// The first `size` bytes (size > 0) of the open file `fd`, mapped read-only
// and shared, so they show the writes made through `fd`. Null when the
// system refuses the mapping (a file system without it) or too many
// mappings are alive. The mapping outlives a close of `fd`.
std::unique_ptr<MappedBytes> MapFileReadOnly(int fd, size_t size);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_POSIX_MAPPING_H_
