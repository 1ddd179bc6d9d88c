// The command line of zonewipe-restore.
#ifndef ZONEWIPE_RESTORE_RESTORE_OPTIONS_H_
#define ZONEWIPE_RESTORE_RESTORE_OPTIONS_H_

#include <string>
#include <vector>

namespace zw::restore {

struct CommandLine {
  std::string journal;
  std::string folder;  // "" = the folder the journal names
  bool dryRun = false;
  bool help = false;
  bool version = false;
  std::string error;  // not empty: a usage error, said in one line
};

// `[--dry-run] JOURNAL [FOLDER]`, options anywhere, "--" ends them.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string RestoreUsage();

}  // namespace zw::restore

#endif  // ZONEWIPE_RESTORE_RESTORE_OPTIONS_H_
