// Which file names a journal may hold: names that stay inside the folder.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_NAME_H_
#define ZONEWIPE_JOURNAL_JOURNAL_NAME_H_

#include <string>
#include <string_view>

namespace zw {

// Empty when `name` is a scenery file's name relative to the folder, as the
// run opens them: "NAME.BGL" or "SCENERY/NAME.BGL" (the subfolder's name is
// "scenery" in any letter case, the extension ".BGL" in any letter case).
// Otherwise why it is not: absolute, "." or "..", an empty part, more than
// one folder, a backslash, a colon, a NUL byte.
std::string JournalNameProblem(std::string_view name);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_NAME_H_
