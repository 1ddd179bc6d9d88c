#include "preview/preview_run.h"

#include <memory>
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
#include "platform/output_file.h"
#include "preview/feature_collector.h"
#include "preview/folder_notes.h"
#include "preview/geojson_writer.h"
#include "preview/html_page.h"
#include "preview/journal_writer.h"
#include "preview/near_miss.h"
#include "preview/note_taker.h"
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

namespace {

// The editors of the run, whose observer hears only of the records near
// each entry's zone (all it needs for the text report).
class NearZoneEditors : public SectionEditors {
 public:
  explicit NearZoneEditors(BglSectionEditors& editors) : editors_(editors) {}
  void BeginEntry(const ZoneEntry& zone) override {
    editors_.BeginEntry(zone);
    reach_ = NearMisses(zone).Reach();
    area_.emplace(reach_);
    editors_.ObserveOnly(&*area_);
  }
  void Edit(SectionKind section, const std::string& name, int level) override {
    editors_.Edit(section, name, level);
  }
  void EndFile() override { editors_.EndFile(); }

 private:
  BglSectionEditors& editors_;
  ZoneEntry reach_;
  std::optional<ZoneThresholds> area_;  // over reach_
};

}  // namespace

void SimulateRun(Disk& disk, ProgramState& state, RunObserver& run, RecordObserver& records,
                 bool nearZoneOnly) {
  state.autoConfirm = true;
  // zonewipe's own screen, its bell and tone, and its waits go nowhere.
  NullOutput nowhere;
  Console quiet(nowhere);
  NoWaitKeyboard keyboard;
  PlatformSet platform{quiet, keyboard, disk};
  OverlaySceneryOpener opener(disk, state.sceneryDir);
  BglSectionEditors editors(opener, state, &records);
  NearZoneEditors nearZone(editors);
  RunZoneLists(platform, state, nearZoneOnly ? static_cast<SectionEditors&>(nearZone) : editors,
               run);
}

namespace {

void WriteJournal(const std::string& path, const Journal& journal) {
  OutputFile file(path);
  file.stream() << JournalText(journal);
  file.Commit();
}

// Hears no record.
class NoRecords : public RecordObserver {
 public:
  void Met(const RecordMet&) override {}
};

// What the folder notes look at: the folder's files and, when the scenery
// comes from a subfolder, that subfolder's name and files.
FolderListing ListFolder(Disk& disk, const std::string& sceneryDir) {
  FolderListing listing;
  listing.names = disk.Search("", "*");
  if (!sceneryDir.empty()) {
    const std::string dir = sceneryDir.substr(0, sceneryDir.size() - 1);
    listing.subfolder = dir.substr(dir.rfind('/') + 1);
    listing.subfolderNames = disk.Search(sceneryDir, "*");
  }
  return listing;
}

std::string ShownName(std::string_view name) { return ForeignText(name, IsValidUtf8(name)); }

}  // namespace

int64_t RunPreview(Disk& disk, Console& report, const Options& options) {
  ProgramState state;
  state.bands = BuildLatitudeBandTable();
  const std::string folder = disk.CurrentDirectory();
  // The output files exist only once they are whole: a failed run leaves
  // none behind.
  std::unique_ptr<OutputFile> geojsonFile, htmlFile;
  std::unique_ptr<GeoJsonWriter> geojson;
  std::unique_ptr<HtmlPageWriter> html;
  if (!options.geojson.empty()) {
    geojsonFile = std::make_unique<OutputFile>(options.geojson);
    geojson = std::make_unique<GeoJsonWriter>(geojsonFile->stream());
  }
  if (!options.html.empty()) {
    htmlFile = std::make_unique<OutputFile>(options.html);
    html = std::make_unique<HtmlPageWriter>(htmlFile->stream(),
                                            "zonewipe-preview of " + ForeignText(folder, IsValidUtf8(folder)));
  }

  auto finish = [&] {
    if (geojson) {
      geojson->Finish();
      geojsonFile->Commit();
    }
    if (html) {
      html->Finish();
      htmlFile->Commit();
    }
  };

  const std::optional<std::string> scenery = DiscoverScenery(disk);
  if (!scenery) {
    report.Print("No BGL files found in ");
    report.PrintForeign(folder, IsValidUtf8(folder));
    report.PrintLine(" or in its scenery subfolder: zonewipe would stop there and change nothing.");
    // The journal of a run that changes nothing: its header alone.
    if (!options.journal.empty())
      WriteJournal(options.journal, JournalWriter(disk, "").Build(folder, UtcTimestamp()));
    finish();  // with nothing in them
    return 0;
  }
  state.sceneryDir = *scenery;

  TextReport text(report, state.bands);
  text.Begin(folder, state.sceneryDir);
  const std::vector<Note> folderNotes = FolderNotes(ListFolder(disk, state.sceneryDir), ShownName);
  text.FolderNotes(folderNotes);
  if (geojson) geojson->CollectionNotes(folderNotes);
  if (html) html->CollectionNotes(folderNotes);
  FeatureCollector features(options.allObjects, [&](const ZoneFeature& zone) {
    if (geojson) geojson->Zone(zone);
    if (html) html->Zone(zone);
  });
  BothObservers both(text, text, features, features);
  const bool features_wanted = geojson || html;
  RunObserver* run = features_wanted ? static_cast<RunObserver*>(&both) : &text;
  RecordObserver* records = features_wanted ? static_cast<RecordObserver*>(&both) : &text;
  std::optional<JournalWriter> journal;
  std::optional<BothObservers> with_journal;
  if (!options.journal.empty()) {
    journal.emplace(disk, state.sceneryDir);
    with_journal.emplace(*run, *records, *journal, *journal);
    run = &*with_journal;
    records = &*with_journal;
  }
  // The notes of an entry reach the report and the features before the
  // entry does.
  NoteTaker notes(disk.Search(state.sceneryDir, "*"), [&](const std::vector<Note>& given) {
    text.EntryNotes(given);
    features.EntryNotes(given);
  });
  NoRecords noRecords;
  BothObservers noted(notes, noRecords, *run, *records);
  SimulateRun(disk, state, noted, noted, !features_wanted);
  if (features_wanted) {
    // The sections no entry walked are read as they are on the disk.
    OverlaySceneryOpener unchanged(disk, state.sceneryDir);
    features.Finish(unchanged, state.bands, [&](const ObjectFeature& object) {
      if (geojson) geojson->Object(object);
      if (html) html->Object(object);
    });
  }
  // Written only once the whole run was simulated without a failure.
  if (journal) WriteJournal(options.journal, journal->Build(folder, UtcTimestamp()));
  finish();
  text.End();
  return static_cast<int64_t>(folderNotes.size()) + notes.count();
}

}  // namespace zw::preview
