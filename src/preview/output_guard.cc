#include "preview/output_guard.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/output_file.h"
#include "platform/platform_error.h"
#include "platform/scenery_folder.h"

namespace zw::preview {

namespace {

struct Output {
  std::string option;  // "--journal", ...
  std::string path;
  std::string Named() const { return option + " " + ShownPath(path); }
};

std::optional<FileIdentity> IdentityOf(Disk& disk, const std::string& path) {
  try {
    return disk.Identity(path);
  } catch (const PlatformError&) {
    return std::nullopt;  // not there, or a link that leads nowhere
  }
}

// The zone lists and scenery files the preview reads, by identity.
std::set<FileIdentity> InputFiles(Disk& folder) {
  std::set<FileIdentity> inputs;
  const auto add = [&](const std::string& dir) {
    for (const std::string& name : folder.Search(dir, "*.bgl"))
      if (const auto id = IdentityOf(folder, dir + name)) inputs.insert(*id);
  };
  for (const std::string& name : folder.Search("", "*.znl"))
    if (const auto id = IdentityOf(folder, name)) inputs.insert(*id);
  if (const std::optional<std::string> scenery = DiscoverScenery(folder)) add(*scenery);
  return inputs;
}

// What the next zonewipe run in the folder would read the output as, if
// anything: its zone lists and scenery files are the names the searches find.
std::string ReadByTheNextRun(Disk& folder, Disk& here, const PathParts& parts) {
  const std::optional<FileIdentity> dir = IdentityOf(here, parts.folder);
  if (!dir) return "";  // a folder that is not there: the create fails
  const bool scenery_name = WildcardMatch("*.bgl", parts.name);
  if (IdentityOf(folder, "") == dir) {
    if (WildcardMatch("*.znl", parts.name)) return "a zone list";
    return scenery_name ? "a scenery file" : "";
  }
  if (!scenery_name || !folder.Search("", "*.bgl").empty()) return "";
  // The first scenery subfolder that holds a BGL file is the run's: this
  // one, once the output is in it, unless one before it holds one already.
  for (const std::string& sub : ScenerySubfolders(folder)) {
    if (IdentityOf(folder, sub.substr(0, sub.size() - 1)) == dir) return "a scenery file";
    if (!folder.Search(sub, "*.bgl").empty()) return "";
  }
  return "";
}

}  // namespace

std::string RefusedOutput(Disk& folder, Disk& here, const Options& options) {
  std::vector<Output> outputs;
  if (!options.journal.empty()) outputs.push_back({"--journal", options.journal});
  if (!options.geojson.empty() && options.geojson != "-") outputs.push_back({"--geojson", options.geojson});
  if (!options.html.empty()) outputs.push_back({"--html", options.html});
  if (outputs.empty()) return "";

  const std::set<FileIdentity> inputs = InputFiles(folder);
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& out = outputs[i];
    const PathParts parts = SplitPath(out.path);
    const std::optional<FileIdentity> id = IdentityOf(here, out.path);
    if (id && inputs.count(*id))
      return out.Named() + " is a file that the preview reads; give another FILE";
    const std::string as = ReadByTheNextRun(folder, here, parts);
    if (!as.empty())
      return out.Named() + " would be read as " + as + " by the next zonewipe run in " +
             folder.CurrentDirectory() + "; give another FILE";
    for (size_t j = 0; j < i; ++j) {
      const PathParts other = SplitPath(outputs[j].path);
      const std::optional<FileIdentity> other_id = IdentityOf(here, outputs[j].path);
      const bool same = (id && other_id == id) ||
                        (SameNameInFolder(parts.name, other.name) &&
                         IdentityOf(here, parts.folder) == IdentityOf(here, other.folder) &&
                         IdentityOf(here, parts.folder).has_value());
      if (same) return outputs[j].Named() + " and " + out.Named() + " name the same file";
    }
  }
  if (!options.journal.empty() && !options.force && OutputFile::NameTaken(options.journal))
    return "--journal " + ShownPath(options.journal) +
           ": the file exists; give another FILE, or --force to replace it";
  return "";
}

}  // namespace zw::preview
