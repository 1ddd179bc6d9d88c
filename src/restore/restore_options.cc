#include "restore/restore_options.h"

namespace zw::restore {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> operands;
  bool options_end = false;
  for (const std::string& arg : args) {
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--dry-run" || arg == "-n") {
      line.dryRun = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else {
      line.error = "unknown option " + arg;
      return line;
    }
  }
  if (line.help || line.version) return line;
  if (operands.empty()) {
    line.error = "no JOURNAL given";
  } else if (operands.size() > 2) {
    line.error = "too many arguments: " + operands[2];
  } else if (operands[0].empty() || (operands.size() == 2 && operands[1].empty())) {
    line.error = "an empty file name";
  } else {
    line.journal = operands[0];
    if (operands.size() == 2) line.folder = operands[1];
  }
  return line;
}

std::string RestoreUsage() {
  return "Usage: zonewipe-restore [--dry-run] JOURNAL [FOLDER]\n"
         "\n"
         "Puts back the records that `zonewipe /E` disabled, from the undo journal\n"
         "that `zonewipe-preview --journal JOURNAL` wrote before the run. FOLDER\n"
         "(default: the folder named in the journal) is the folder the run was in.\n"
         "A record is restored only where it still holds the bytes the run wrote;\n"
         "one that holds its original bytes is left untouched, one that holds\n"
         "neither is left and reported.\n"
         "\n"
         "Options:\n"
         "  -n, --dry-run  say what would be restored, write nothing\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 every record restored or untouched; 1 some left (changed,\n"
         "in a missing or resized file) or a read or write failed; 2 a usage error\n"
         "or a journal that is not valid (nothing is written then).\n";
}

}  // namespace zw::restore
