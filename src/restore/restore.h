// Puts back the records of an undo journal, file by file: a record whose
// fields hold exactly the bytes the run wrote gets its original bytes back
// in one positioned write; one that holds its original bytes is left
// (untouched); one that holds neither is left and reported (changed). A
// file that cannot be opened, or whose length is not the journal's, is
// left whole. Every name the journal gives a file is checked: a further
// name that is still the same file is reported with it, one that is now a
// file of its own is restored on its own. After each file, whether it
// hashes as before the run, and when not, what most likely happened and
// what to do. Every line of the report goes to `report` as it happens, its
// verdict in colour when the console's output is a terminal.
//
// A dry run is the same restore with its writes kept in memory: the files
// are opened as for the restore, read with those writes laid over, and
// never written; it decides, reports and ends as the restore would.
#ifndef ZONEWIPE_RESTORE_RESTORE_H_
#define ZONEWIPE_RESTORE_RESTORE_H_

#include "journal/journal.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "restore/held_journal.h"

namespace zw::restore {

struct RestoreOptions {
  bool dryRun = false;  // say what would be done, write nothing
};

// The exit statuses of a restore.
inline constexpr int kAllAsBefore = 0;  // every name matches its hash from before the run
inline constexpr int kRecordsLeft = 1;  // records left (changed, in a file not opened), or a failure
inline constexpr int kFileDiffers = 3;  // a name differs from its hash from before the run

// Restores `journal` on the files of `disk`, whose current directory is the
// folder the journal's names are relative to. Returns the exit status:
// kFileDiffers when, after it, any name the journal holds (its file opened)
// does not hash as before the run (also a file of another length);
// otherwise kRecordsLeft when some records were left (changed, or in a file
// that could not be opened) or a read or write failed (the restore ends at
// the first such failure, every record before it wholly restored, every one
// after it untouched); otherwise kAllAsBefore.
int RunRestore(const HeldJournal& journal, Disk& disk, const RestoreOptions& options,
               Console& report);
// The same for a journal in memory (valid: as ReadJournal checks it).
int RunRestore(const Journal& journal, Disk& disk, const RestoreOptions& options,
               Console& report);

}  // namespace zw::restore

#endif  // ZONEWIPE_RESTORE_RESTORE_H_
