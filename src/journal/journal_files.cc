/*
 * Packs names end to end in one string and hashes as raw bytes, and unpacks them on request. Names
 * are numbered across all files, so Add has to append entry, text and end offsets in step.
 */
#include "journal/journal_files.h"

#include "journal/sha256.h"

namespace zw {

void JournalFiles::Add(const JournalFile& file) {
  Entry entry{static_cast<uint32_t>(nameEnds_.size()),
              static_cast<uint32_t>(1 + file.alsoNamed.size()), file.length, {}};
  // Relies on the digits being 0-9 or a-f: 'a' gives 10, so "a7" packs to 0xa7.
  const auto digit = [&](size_t i) {
    const char c = file.sha256[i];
    return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  };
  for (size_t i = 0; i < entry.sha256.size(); ++i)
    entry.sha256[i] = static_cast<uint8_t>(digit(2 * i) << 4 | digit(2 * i + 1));
  files_.push_back(entry);
  text_ += file.name;
  nameEnds_.push_back(text_.size());
  for (const std::string& name : file.alsoNamed) {
    text_ += name;
    nameEnds_.push_back(text_.size());
  }
}

std::string_view JournalFiles::NameNumber(size_t number) const {
  // With "A.BGL" and "B.BGL" the ends are 5 and 10, so name 1 is five characters from 5.
  const size_t begin = number == 0 ? 0 : nameEnds_[number - 1];
  return std::string_view(text_).substr(begin, nameEnds_[number] - begin);
}

std::string_view JournalFiles::Name(size_t file, size_t k) const {
  return NameNumber(files_[file].firstName + k);
}

std::string JournalFiles::Sha256(size_t file) const {
  return LowerHex(files_[file].sha256.data(), files_[file].sha256.size());
}

JournalFile JournalFiles::Get(size_t file) const {
  JournalFile entry{std::string(Name(file)), {}, Length(file), Sha256(file)};
  for (size_t k = 1; k < NameCount(file); ++k) entry.alsoNamed.emplace_back(Name(file, k));
  return entry;
}

}  // namespace zw
