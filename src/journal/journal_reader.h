// Reads and checks a whole journal before anything acts on it, line by
// line as it comes (from a file or a pipe), handing each checked part on:
// the reader holds only what the checks need, the receiver what it keeps.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_READER_H_
#define ZONEWIPE_JOURNAL_JOURNAL_READER_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "journal/byte_reader.h"
#include "journal/journal.h"
#include "journal/journal_files.h"
#include "zonelist/object_kinds.h"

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

// A journal larger than this is not one (a line of a few hundred bytes per
// record), and is refused.
inline constexpr int64_t kMaxJournalBytes = int64_t{1} << 30;

// A record's line is a few hundred bytes; a longer one is refused unread.
inline constexpr int64_t kMaxRecordLine = 1 << 16;

// Takes the parts of a journal as they are read and checked.
class JournalReceiver {
 public:
  virtual ~JournalReceiver() = default;
  // A record, in the journal's order: of the header's file `file` (its
  // index in the header's files), of kind `kind`.
  virtual void Record(JournalRecord&& record, size_t file, ObjectKind kind) = 0;
  // The header, last, once every line is checked.
  virtual void Header(JournalHeader&& header) = 0;
};

// Reads the journal in `in`, every line checked: the header names the
// format and its version, every name stays inside the folder
// (JournalNameProblem) and is given once, every record names a file of the
// header (by its first name) and is given once, and every field lies inside
// the length the header gives that file. Throws JournalError on the first
// line that is not so (the receiver may have been handed the lines before
// it), also when `in` holds more than kMaxJournalBytes; PlatformError when
// it cannot be read.
void ReadJournal(ByteReader& in, JournalReceiver& receiver);

// The whole journal in `text`, as ReadJournal checks it.
Journal ReadJournal(std::string_view text);

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_READER_H_
