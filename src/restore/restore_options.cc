/*
 * Sorts the arguments into flags and operands in one pass, then checks the operands and stores
 * them as journal and folder. A mistake comes back as text in the error field and is not thrown,
 * so a caller has to look there before using the rest.
 */
#include "restore/restore_options.h"

namespace zw::restore {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> operands;
  bool options_end = false;
  for (const std::string& arg : args) {
    // An empty argument and a lone "-" are too short to be options and count as operands. After
    // "--" everything does, so "-- -n" gives a journal named "-n".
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
      // Flags read before the unknown option stay set beside the error; later arguments are not
      // looked at.
      return line;
    }
  }
  // Help and version need no journal, so the operands go unchecked and are not stored.
  if (line.help || line.version) return line;
  if (operands.empty()) {
    line.error = "no JOURNAL given";
  } else if (operands.size() > 2) {
    line.error = "too many arguments: " + operands[2];
  } else if (operands[0].empty() || (operands.size() == 2 && operands[1].empty())) {
    // The size test comes first because a single operand leaves no operands[1] to read.
    line.error = "an empty file name";
  } else {
    line.journal = operands[0];
    if (operands.size() == 2) line.folder = operands[1];
  }
  return line;
}

// Statuses 0, 1 and 3 in this text are kAllAsBefore, kRecordsLeft and kFileDiffers in restore.h; a
// change to one needs the other.
std::string RestoreUsage() {
  return "Usage: zonewipe-restore [--dry-run] JOURNAL [FOLDER]\n"
         "\n"
         "Puts back the records that `zonewipe /E` disabled, from the undo journal\n"
         "that `zonewipe-preview --journal JOURNAL` wrote before the run (\"-\":\n"
         "read it from standard input; a pipe will do). FOLDER (default: the folder\n"
         "named in the journal) is the folder the run was in: give it when the\n"
         "folder has moved since, or is reached here by another path.\n"
         "A record is restored only where it still holds the bytes the run wrote;\n"
         "one that holds its original bytes is left untouched, one that holds\n"
         "neither is left and reported. Every name the journal holds is checked\n"
         "against its hash from before the run.\n"
         "\n"
         "Options:\n"
         "  -n, --dry-run  say what the restore would do, write nothing\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 every file as before the run; 1 some records left (changed,\n"
         "in a file that cannot be opened) or a read or write failed; 2 a usage\n"
         "error or a journal that is not valid (nothing is written then); 3 a file\n"
         "that does not match its hash from before the run (restore it from your\n"
         "backup). A dry run ends with the status the restore would.\n";
}

}  // namespace zw::restore
