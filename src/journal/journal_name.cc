/*
 * Vets a name by its text alone, without touching the disk, and returns the first problem found.
 * Checks on the whole string come first, then the name is cut at each slash and its parts are
 * checked.
 */
#include "journal/journal_name.h"

#include <vector>

#include "platform/disk.h"

namespace zw {

std::string JournalNameProblem(std::string_view name) {
  if (name.empty()) return "an empty file name";
  if (name.find('\0') != std::string_view::npos) return "a file name with a NUL byte";
  if (name.find('\\') != std::string_view::npos) return "a file name with a backslash";
  if (name.find(':') != std::string_view::npos) return "a file name with a colon";
  if (name.front() == '/') return "an absolute file name";
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    // Without a further slash the count is npos and substr takes the rest; "SCENERY/" yields an
    // empty last part, turned away below.
    parts.push_back(name.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (std::string_view part : parts) {
    if (part.empty()) return "a file name with an empty part";
    if (part == "." || part == "..") return "a file name with \".\" or \"..\"";
  }
  if (parts.size() > 2) return "a file name with more than one folder";
  if (parts.size() == 2 && ToUpperAscii(parts[0]) != "SCENERY")
    return "a file name in a folder other than the scenery folder";
  const std::string_view base = parts.back();
  // The size is tested first because size() - 4 would wrap for a shorter part.
  if (base.size() < 4 || ToUpperAscii(base.substr(base.size() - 4)) != ".BGL")
    return "a file name without the extension .BGL";
  return "";
}

}  // namespace zw
