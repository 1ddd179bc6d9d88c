// The names of the temporary files that an output file has on a file system
// that cannot make a file without one, in storage that a signal handler may
// read: a signal that ends the program removes them first, so that none
// outlives it.
#ifndef ZONEWIPE_PLATFORM_POSIX_TEMPORARY_NAMES_H_
#define ZONEWIPE_PLATFORM_POSIX_TEMPORARY_NAMES_H_

#include <string>

namespace zw::temporary_names {

// Main code only, with the end signals held back (SignalHold) from before
// the file is made under `path` until Add returns, and from before it is
// renamed or removed until Remove returns. Add throws PlatformError when
// every place is taken.
void Add(const std::string& path);
void Remove(const std::string& path);

// Signal handlers (async-signal-safe): removes every file still named.
void UnlinkAll();

}  // namespace zw::temporary_names

#endif  // ZONEWIPE_PLATFORM_POSIX_TEMPORARY_NAMES_H_
