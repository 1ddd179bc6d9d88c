// Puts back the records of an undo journal, file by file: a record whose
// fields hold exactly the bytes the run wrote gets its original bytes back
// in one positioned write; one that holds its original bytes is left
// (untouched); one that holds neither is left and reported (changed). A
// file that cannot be opened, or whose length is not the journal's, is
// left whole. Every line of the report goes to `out` as it happens.
#ifndef ZONEWIPE_RESTORE_RESTORE_H_
#define ZONEWIPE_RESTORE_RESTORE_H_

#include "journal/journal.h"
#include "platform/console_output.h"
#include "platform/disk.h"

namespace zw::restore {

struct RestoreOptions {
  bool dryRun = false;  // say what would be done, write nothing
  bool colour = false;  // colour the verdicts (escape sequences)
};

// Restores `journal` on the files of `disk`, whose current directory is the
// folder the journal's names are relative to. Returns the exit status: 0
// when every record was restored or untouched, 1 when some were left or a
// read or write failed (the restore ends at the first such failure, every
// record before it wholly restored, every one after it untouched).
int RunRestore(const Journal& journal, Disk& disk, const RestoreOptions& options,
               ConsoleOutput& out);

}  // namespace zw::restore

#endif  // ZONEWIPE_RESTORE_RESTORE_H_
