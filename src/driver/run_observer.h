// What the zone-list run meets, told as it happens, for a program that
// reports on a run. zonewipe itself tells nobody: every default does nothing.
#ifndef ZONEWIPE_DRIVER_RUN_OBSERVER_H_
#define ZONEWIPE_DRIVER_RUN_OBSERVER_H_

#include <string>
#include <vector>

#include "zonelist/zone_entry.h"

namespace zw {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // A zone list, by its name as the search returned it, before its lines.
  virtual void ZoneListBegin(const std::string& /*name*/) {}
  // A heading or a zone entry: its line number in the zone list (from 1),
  // the line left-trimmed, and whether the whole line as read is UTF-8.
  virtual void Heading(int /*line*/, const std::string& /*text*/, bool /*line_is_utf8*/) {}
  virtual void EntryBegin(int /*line*/, const std::string& /*text*/, bool /*line_is_utf8*/) {}
  // The entry was rejected; the parser's reason lines.
  virtual void Rejected(const std::vector<std::string>& /*reasons*/) {}
  // The entry was accepted, its corners ordered; before the prompt.
  virtual void Accepted(const ZoneEntry& /*zone*/) {}
  // The answer at the prompt skipped the entry.
  virtual void Skipped() {}
  // The entry runs: each file the search found, before and after its
  // editors, with its count; then the entry's total.
  virtual void FileBegin(const std::string& /*name*/) {}
  virtual void FileEnd(const std::string& /*name*/, float /*count*/) {}
  virtual void EntryEnd(float /*total*/) {}
  // The last zone list is done (not after an abort).
  virtual void RunEnd() {}
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_RUN_OBSERVER_H_
