// Where a run takes its scenery files from: the current directory when it
// holds a BGL file, else its scenery subfolder. The program's start-up and
// the preview's guard of its outputs both ask it.
#ifndef ZONEWIPE_PLATFORM_SCENERY_FOLDER_H_
#define ZONEWIPE_PLATFORM_SCENERY_FOLDER_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace zw {

// The subfolders of the current directory named "scenery" in any letter
// case, in name order, each as its full path with a trailing "/".
std::vector<std::string> ScenerySubfolders(Disk& disk);

// Where the scenery files are: the current directory (empty result), else
// its scenery subfolder (full path with a trailing "/"); of several folders
// whose names differ only in letter case, the first in name order that holds
// a BGL file. nullopt when none holds one.
std::optional<std::string> DiscoverScenery(Disk& disk);

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_SCENERY_FOLDER_H_
