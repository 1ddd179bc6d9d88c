// The bglbuild command: a scenery description in, BGL files out.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_BGLBUILD_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_BGLBUILD_H_

#include <ostream>
#include <string>
#include <vector>

namespace zw {

// args: DESCRIPTION OUTPUT. OUTPUT is the file to write, or, for a
// description with "file" lines, the directory (created when missing) that
// receives the named files. Reports each file written on `out`, failures on
// `err`. Returns the exit status: 0 done, 1 failed, 2 usage.
int RunBglBuild(const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);

}  // namespace zw

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_BGLBUILD_H_
