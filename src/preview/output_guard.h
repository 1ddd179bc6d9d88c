// The output files that a preview refuses before it writes anything: one
// that is a file the preview reads (also under another name, through a
// link), one that the next zonewipe run in the folder would read, two that
// name the same file, and a journal that would replace a file unless the
// user said --force.
#ifndef ZONEWIPE_PREVIEW_OUTPUT_GUARD_H_
#define ZONEWIPE_PREVIEW_OUTPUT_GUARD_H_

#include <string>

#include "platform/disk.h"
#include "preview/options.h"

namespace zw::preview {

// `folder` is the previewed folder's disk; `here` the disk that the output
// paths are named on (the program's current directory). Empty when every
// output may be written, else the one line that says which one may not and
// why.
std::string RefusedOutput(Disk& folder, Disk& here, const Options& options);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_OUTPUT_GUARD_H_
