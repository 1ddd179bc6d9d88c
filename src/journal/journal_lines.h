// The journal as text: JSON Lines, a header line then one line per record.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_LINES_H_
#define ZONEWIPE_JOURNAL_JOURNAL_LINES_H_

#include <string>

#include "journal/journal.h"

namespace zw {

// The header line (with its line end): format, version, folder, time and
// the files.
std::string JournalHeaderLine(const Journal& journal);

// One record's line (with its line end).
std::string JournalRecordLine(const JournalRecord& record);

// The whole journal: the header line and every record's line.
std::string JournalText(const Journal& journal);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_LINES_H_
