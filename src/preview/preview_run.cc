#include "preview/preview_run.h"

#include <optional>
#include <string>

#include "bgl/overlay_scenery_file.h"
#include "driver/platform_set.h"
#include "driver/run_loop.h"
#include "driver/section_editors.h"
#include "driver/startup.h"
#include "geo/coordinates.h"
#include "journal/journal_lines.h"
#include "platform/clock.h"
#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/replace_file.h"
#include "preview/journal_writer.h"
#include "preview/text_report.h"

namespace zw::preview {

void BothObservers::ZoneListBegin(const std::string& name) {
  run1_.ZoneListBegin(name);
  run2_.ZoneListBegin(name);
}
void BothObservers::Heading(int line, const std::string& text, bool utf8) {
  run1_.Heading(line, text, utf8);
  run2_.Heading(line, text, utf8);
}
void BothObservers::EntryBegin(int line, const std::string& text, bool utf8) {
  run1_.EntryBegin(line, text, utf8);
  run2_.EntryBegin(line, text, utf8);
}
void BothObservers::Rejected(const std::vector<std::string>& reasons) {
  run1_.Rejected(reasons);
  run2_.Rejected(reasons);
}
void BothObservers::Accepted(const ZoneEntry& zone) {
  run1_.Accepted(zone);
  run2_.Accepted(zone);
}
void BothObservers::Skipped() {
  run1_.Skipped();
  run2_.Skipped();
}
void BothObservers::FileBegin(const std::string& name) {
  run1_.FileBegin(name);
  run2_.FileBegin(name);
}
void BothObservers::FileEnd(const std::string& name, float count) {
  run1_.FileEnd(name, count);
  run2_.FileEnd(name, count);
}
void BothObservers::EntryEnd(float total) {
  run1_.EntryEnd(total);
  run2_.EntryEnd(total);
}
void BothObservers::RunEnd() {
  run1_.RunEnd();
  run2_.RunEnd();
}
void BothObservers::Met(const RecordMet& record) {
  rec1_.Met(record);
  rec2_.Met(record);
}

void SimulateRun(Disk& disk, ProgramState& state, RunObserver& run, RecordObserver& records) {
  state.autoConfirm = true;
  // zonewipe's own screen, its bell and tone, and its waits go nowhere.
  NullOutput nowhere;
  Console quiet(nowhere);
  NoWaitKeyboard keyboard;
  PlatformSet platform{quiet, keyboard, disk};
  OverlaySceneryOpener opener(disk, state.sceneryDir);
  BglSectionEditors editors(opener, state, &records);
  RunZoneLists(platform, state, editors, run);
}

void RunPreview(Disk& disk, Console& report, const Options& options) {
  ProgramState state;
  state.bands = BuildLatitudeBandTable();
  const std::string folder = disk.CurrentDirectory();
  const std::optional<std::string> scenery = DiscoverScenery(disk);
  if (!scenery) {
    report.Print("No BGL files found in ");
    report.PrintForeign(folder, IsValidUtf8(folder));
    report.PrintLine(" or in its scenery subfolder: zonewipe would stop there and change nothing.");
    // The journal of a run that changes nothing: its header alone.
    if (!options.journal.empty())
      ReplaceFile(options.journal, JournalText(JournalWriter(disk, "").Build(folder, UtcTimestamp())));
    return;
  }
  state.sceneryDir = *scenery;
  TextReport text(report, state.bands);
  text.Begin(folder, state.sceneryDir);
  if (options.journal.empty()) {
    SimulateRun(disk, state, text, text);
  } else {
    JournalWriter journal(disk, state.sceneryDir);
    BothObservers both(text, text, journal, journal);
    SimulateRun(disk, state, both, both);
    // Written only once the whole run was simulated without a failure.
    ReplaceFile(options.journal, JournalText(journal.Build(folder, UtcTimestamp())));
  }
  text.End();
}

}  // namespace zw::preview
