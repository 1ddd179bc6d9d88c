// Takes the notes of every accepted entry as the run meets it, and hands
// them on before the observers after it in the chain hear of the entry.
#ifndef ZONEWIPE_PREVIEW_NOTE_TAKER_H_
#define ZONEWIPE_PREVIEW_NOTE_TAKER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_observer.h"
#include "preview/note.h"

namespace zw::preview {

class NoteTaker : public RunObserver {
 public:
  using Sink = std::function<void(const std::vector<Note>&)>;

  // `sceneryNames`: the files in the folder that the entries' searches
  // look in.
  NoteTaker(std::vector<std::string> sceneryNames, Sink sink)
      : sceneryNames_(std::move(sceneryNames)), sink_(std::move(sink)) {}

  void EntryBegin(int line, const std::string& text, bool line_is_utf8) override;
  void Accepted(const ZoneEntry& zone) override;

  // The notes handed on so far.
  int64_t count() const { return count_; }

 private:
  std::vector<std::string> sceneryNames_;
  Sink sink_;
  std::string line_;
  bool lineIsUtf8_ = true;
  int64_t count_ = 0;
};

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NOTE_TAKER_H_
