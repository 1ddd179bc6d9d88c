// The files of a journal's header as a reader holds them: every name in one
// block of text, each hash as its 32 bytes, so that a header naming a great
// many files takes little more memory than its names.
#ifndef ZONEWIPE_JOURNAL_JOURNAL_FILES_H_
#define ZONEWIPE_JOURNAL_JOURNAL_FILES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace zw {

class JournalFiles {
 public:
  // Appends a file whose hash is 64 lower-case hex digits.
  void Add(const JournalFile& file);

  size_t size() const { return files_.size(); }
  // Its names: the first, then the further ones (hard links).
  size_t NameCount(size_t file) const { return files_[file].names; }
  std::string_view Name(size_t file, size_t k = 0) const;
  int64_t Length(size_t file) const { return files_[file].length; }
  // The hash as 64 lower-case hex digits.
  std::string Sha256(size_t file) const;
  // The whole entry.
  JournalFile Get(size_t file) const;

  // Every name, first or further, by number: file by file, in order.
  size_t AllNames() const { return nameEnds_.size(); }
  std::string_view NameNumber(size_t number) const;

 private:
  struct Entry {
    uint32_t firstName;  // its number among all names
    uint32_t names;
    int64_t length;
    std::array<uint8_t, 32> sha256;
  };
  // Deques: grown by millions without the doubling copies of a vector.
  std::deque<Entry> files_;
  std::deque<uint64_t> nameEnds_;  // where each name ends in text_
  std::string text_;
};

// A journal's header as read: its folder, time and files.
struct JournalHeader {
  std::string folder;
  std::string time;
  JournalFiles files;
};

}  // namespace zw

#endif  // ZONEWIPE_JOURNAL_JOURNAL_FILES_H_
