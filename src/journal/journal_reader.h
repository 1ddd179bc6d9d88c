// Reads and checks a whole journal before anything acts on it.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_READER_H_
#define ZONEWIPE_JOURNAL_JOURNAL_READER_H_

#include <stdexcept>
#include <string>

#include "journal/journal.h"
#include "platform/disk.h"

namespace zw {

// What is wrong with a journal, and on which line (from 1).
class JournalError : public std::runtime_error {
 public:
  JournalError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The journal in `file`, every line checked: the header names the format
// and its version, every name stays inside the folder (JournalNameProblem),
// every record names a file of the header, and every field lies inside the
// length the header gives that file. Throws JournalError on the first line
// that is not so; PlatformError when the file cannot be read.
Journal ReadJournal(TextFile& file);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_READER_H_
