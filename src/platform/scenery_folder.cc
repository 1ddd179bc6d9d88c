/*
 * Turns matching folder names into full paths and probes them in order, stopping at the first that
 * holds a BGL file.
 */
#include "platform/scenery_folder.h"

namespace zw {

std::vector<std::string> ScenerySubfolders(Disk& disk) {
  std::string cwd = disk.CurrentDirectory();
  // "/" already ends in a separator and gives "/scenery/"; "/home" gives "/home/scenery/".
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  std::vector<std::string> folders;
  for (const std::string& sub : disk.FindSubdirectories("scenery")) folders.push_back(cwd + sub + "/");
  return folders;
}

std::optional<std::string> DiscoverScenery(Disk& disk) {
  if (!disk.Search("", "*.bgl").empty()) return std::string();
  for (const std::string& dir : ScenerySubfolders(disk))
    if (!disk.Search(dir, "*.bgl").empty()) return dir;
  return std::nullopt;
}

}  // namespace zw
