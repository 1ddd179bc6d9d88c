#include "preview/preview_run.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bgl/overlay_scenery_file.h"
#include "driver/platform_set.h"
#include "driver/run_loop.h"
#include "driver/section_editors.h"
#include "geo/coordinates.h"
#include "journal/journal_lines.h"
#include "platform/clock.h"
#include "platform/console_output.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/scenery_folder.h"
#include "preview/feature_collector.h"
#include "preview/folder_notes.h"
#include "preview/geojson_writer.h"
#include "preview/html_page.h"
#include "preview/journal_writer.h"
#include "preview/near_miss.h"
#include "preview/page_limit.h"
#include "preview/note_taker.h"
#include "preview/one_walk.h"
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

// The editors of the run, whose observer hears of the cells of every
// texture row within reach of each entry's near misses, and, with
// `nearZoneOnly`, of no record further from the zone (all that the text
// report needs).
class NearZoneEditors : public SectionEditors {
 public:
  NearZoneEditors(BglSectionEditors& editors, bool nearZoneOnly)
      : editors_(editors), nearZoneOnly_(nearZoneOnly) {}
  void BeginEntry(const ZoneEntry& zone) override {
    editors_.BeginEntry(zone);
    reach_ = NearMisses(zone).Reach();
    area_.emplace(reach_);
    if (nearZoneOnly_) editors_.ObserveOnly(&*area_);
    editors_.HearRows(&*area_);
  }
  void Edit(SectionKind section, const std::string& name, int level) override {
    editors_.Edit(section, name, level);
  }
  void EndFile() override { editors_.EndFile(); }

 private:
  BglSectionEditors& editors_;
  bool nearZoneOnly_;
  ZoneEntry reach_;
  std::optional<ZoneThresholds> area_;  // over reach_
};

}  // namespace

namespace {

// The run loop's run, recorded without a walk: every event the observers
// are to hear, each accepted entry, and the files each entry's search found.
class RunRecorder final : public RunObserver, public SectionEditors {
 public:
  struct Event {
    enum Type {
      kZoneList, kHeading, kEntryBegin, kRejected, kAccepted, kSkipped,
      kFileBegin, kFileEnd, kEntryEnd, kRunEnd
    } type = kRunEnd;
    int line = 0;
    std::string text;  // a zone list's, a line's or a file's name
    bool utf8 = false;
    std::vector<std::string> reasons;
    ZoneEntry zone;
    size_t entry = 0;  // a file's entry
  };

  void ZoneListBegin(const std::string& name) override { Add(Event::kZoneList).text = name; }
  void Heading(int line, const std::string& text, bool utf8) override {
    Line(Add(Event::kHeading), line, text, utf8);
  }
  void EntryBegin(int line, const std::string& text, bool utf8) override {
    Line(Add(Event::kEntryBegin), line, text, utf8);
  }
  void Rejected(const std::vector<std::string>& reasons) override {
    Add(Event::kRejected).reasons = reasons;
  }
  void Accepted(const ZoneEntry& zone) override { Add(Event::kAccepted).zone = zone; }
  void Skipped() override { Add(Event::kSkipped); }
  void FileBegin(const std::string& name) override {
    Event& e = Add(Event::kFileBegin);
    e.text = name;
    e.entry = entries.size() - 1;
    filesOf[name].push_back(e.entry);
  }
  void FileEnd(const std::string& name, float) override { Add(Event::kFileEnd).text = name; }
  void EntryEnd(float) override { Add(Event::kEntryEnd); }
  void RunEnd() override { Add(Event::kRunEnd); }

  void BeginEntry(const ZoneEntry& zone) override {
    entries.push_back(std::make_unique<WalkEntry>(zone));
  }
  void Edit(SectionKind, const std::string&, int) override {}

  std::vector<Event> events;
  std::vector<std::unique_ptr<WalkEntry>> entries;
  // The entries (in run order) whose search found each file.
  std::map<std::string, std::vector<size_t>> filesOf;

 private:
  Event& Add(Event::Type type) {
    events.emplace_back();
    events.back().type = type;
    return events.back();
  }
  static void Line(Event& e, int line, const std::string& text, bool utf8) {
    e.line = line;
    e.text = text;
    e.utf8 = utf8;
  }
};

// Whether some file is found by two of the run's entries, told by the run
// loop's run without a walk: only then can one walk stand for several, and
// only then is the run recorded for it (a record the size of the run, which
// over many small files costs more than it saves). An entry's search finds
// each name once, so a name found twice is found by two entries. The names
// are kept as hashes: a collision only costs the record.
class SharedFileFinder final : public RunObserver, public SectionEditors {
 public:
  void FileBegin(const std::string& name) override {
    names_.push_back(std::hash<std::string>{}(name));
  }
  void Edit(SectionKind, const std::string&, int) override {}

  bool Shared() {
    std::sort(names_.begin(), names_.end());
    return std::adjacent_find(names_.begin(), names_.end()) != names_.end();
  }

 private:
  std::vector<size_t> names_;
};

// The quiet platform zonewipe's own run loop runs on in the preview: its
// screen, bell and tone, and its waits go nowhere.
struct QuietPlatform {
  explicit QuietPlatform(Disk& disk) : quiet(nowhere), platform{quiet, keyboard, disk} {}
  NullOutput nowhere;
  Console quiet;
  NoWaitKeyboard keyboard;
  PlatformSet platform;
};

// Whether two of the names are one file: the run then sees through one
// name what it wrote through the other, and every file has to be walked in
// the run's own order. True as well when a name's identity is not to be had.
bool SharesAFile(Disk& disk, const std::string& sceneryDir,
                 const std::map<std::string, std::vector<size_t>>& names) {
  std::set<FileIdentity> seen;
  try {
    for (const auto& [name, entries] : names)
      if (!seen.insert(disk.Identity(sceneryDir + name)).second) return true;
  } catch (...) {
    return true;
  }
  return false;
}

// The run as zonewipe makes it, entry after entry.
void SimulateEntryByEntry(QuietPlatform& quiet, ProgramState& state, RunObserver& run,
                          RecordObserver& records, bool nearZoneOnly) {
  OverlaySceneryOpener opener(quiet.platform.disk, state.sceneryDir);
  BglSectionEditors editors(opener, state.bands, state.fileDeletedCount, &records);
  NearZoneEditors nearZone(editors, nearZoneOnly);
  RunZoneLists(quiet.platform, state, nearZone, run);
}

}  // namespace

WalkCounts SimulateRun(Disk& disk, ProgramState& state, RunObserver& run, RecordObserver& records,
                       bool nearZoneOnly, Walking walking) {
  state.autoConfirm = true;
  QuietPlatform quiet(disk);
  WalkCounts counts;
  if (!nearZoneOnly || walking == Walking::kOncePerEntry) {
    SimulateEntryByEntry(quiet, state, run, records, nearZoneOnly);
    return counts;
  }
  // Where no file is found by two entries the run is made entry by entry,
  // unrecorded. A run whose planning fails is recorded (below), so that
  // what comes before the failure is walked as ever.
  {
    ProgramState planned = state;
    SharedFileFinder finder;
    bool shared = true;
    try {
      RunZoneLists(quiet.platform, planned, finder, finder);
      shared = finder.Shared();
    } catch (...) {
    }
    if (!shared) {
      SimulateEntryByEntry(quiet, state, run, records, nearZoneOnly);
      return counts;
    }
  }
  // The run's course first, without a walk (nothing reaches the observers
  // yet): its zone lists read, its entries parsed, each entry's files found.
  // Should that fail, the run fails there, after what went before.
  ProgramState planned = state;
  RunRecorder recorder;
  std::exception_ptr failure;
  try {
    RunZoneLists(quiet.platform, planned, recorder, recorder);
  } catch (...) {
    failure = std::current_exception();
  }
  if (SharesAFile(disk, state.sceneryDir, recorder.filesOf)) {
    SimulateEntryByEntry(quiet, state, run, records, nearZoneOnly);
    return counts;
  }
  state = planned;

  // Then the run told to the observers, event by event; a file is walked
  // for all its entries when its first entry reaches it.
  OverlaySceneryOpener opener(disk, state.sceneryDir);
  struct Walked {
    std::vector<EntryWalk> walks;  // by the entry's place in filesOf
  };
  std::map<std::string, Walked> walked;
  std::map<std::vector<size_t>, ZoneIndex> indexes;
  auto walk = [&](const std::string& name) -> Walked& {
    const auto found = walked.find(name);
    if (found != walked.end()) return found->second;
    Walked& w = walked[name];
    const std::vector<size_t>& numbers = recorder.filesOf.at(name);
    std::vector<const WalkEntry*> entries;
    for (const size_t n : numbers) entries.push_back(recorder.entries[n].get());
    if (entries.size() > 1) {
      auto index = indexes.find(numbers);
      if (index == indexes.end()) index = indexes.emplace(numbers, IndexEntries(entries)).first;
      if (WalkOnce(opener, state.bands, entries, index->second, name, w.walks)) {
        ++counts.once;
        return w;
      }
      opener.Forget(state.sceneryDir + name);
      ++counts.perEntry;
    }
    WalkPerEntry(opener, state.bands, entries, name, w.walks);
    return w;
  };

  float total = 0;
  for (const RunRecorder::Event& e : recorder.events) {
    switch (e.type) {
      case RunRecorder::Event::kZoneList: run.ZoneListBegin(e.text); break;
      case RunRecorder::Event::kHeading: run.Heading(e.line, e.text, e.utf8); break;
      case RunRecorder::Event::kEntryBegin: run.EntryBegin(e.line, e.text, e.utf8); break;
      case RunRecorder::Event::kRejected: run.Rejected(e.reasons); break;
      case RunRecorder::Event::kAccepted:
        total = 0;
        run.Accepted(e.zone);
        break;
      case RunRecorder::Event::kSkipped: run.Skipped(); break;
      case RunRecorder::Event::kFileBegin: {
        run.FileBegin(e.text);
        const std::vector<size_t>& numbers = recorder.filesOf.at(e.text);
        const size_t place = static_cast<size_t>(
            std::find(numbers.begin(), numbers.end(), e.entry) - numbers.begin());
        EntryWalk& entry = walk(e.text).walks[place];
        for (const RecordMet& met : entry.met) records.Met(met);
        if (entry.failure) std::rethrow_exception(entry.failure);
        std::vector<RecordMet>().swap(entry.met);
        state.fileDeletedCount = entry.count;
        break;
      }
      case RunRecorder::Event::kFileEnd:
        total += state.fileDeletedCount;
        run.FileEnd(e.text, state.fileDeletedCount);
        break;
      case RunRecorder::Event::kEntryEnd: run.EntryEnd(total); break;
      case RunRecorder::Event::kRunEnd: run.RunEnd(); break;
    }
  }
  if (failure) std::rethrow_exception(failure);
  return counts;
}

namespace {

// "1 record", "2 records".
std::string Count(int64_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string Named(const std::string& path) {
  if (path == "-") return "standard output";
  const std::string shown = ShownPath(path);
  return ForeignText(shown, IsValidUtf8(shown));
}

// The map page's size, from a page written to nowhere.
PageSize MeasurePage(const std::vector<ZoneFeature>& zones, const std::vector<Note>& folderNotes,
                     const std::vector<std::string>& sceneryNames, FeatureCollector& features,
                     const std::string& title) {
  ByteCount count;
  std::ostream counted(&count);
  PageSize size;
  HtmlPageWriter page(counted, title);
  page.CollectionNotes(folderNotes);
  page.SceneryNames(sceneryNames);
  for (const ZoneFeature& zone : zones) page.Zone(zone);
  for (const RejectedEntry& entry : features.rejected()) page.Rejected(entry);
  features.ForEachObject([&](const ObjectFeature& object) {
    ++size.objects;
    if (!object.disabledBy.empty()) ++size.disabled;
    page.Object(object);
  });
  page.Finish();
  size.bytes = count.bytes();
  return size;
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

PreviewResult RunPreview(Disk& disk, Console& report, const Options& options, Walking walking) {
  ProgramState state;
  state.bands = BuildLatitudeBandTable();
  const std::string folder = disk.CurrentDirectory();
  // Every output file is made first, without a name, and gets it only once
  // whole: a folder that cannot take one fails before the run, and a failed
  // run leaves none behind. A journal never replaces a file that appears
  // meanwhile, unless --force.
  std::unique_ptr<OutputFile> journalFile, geojsonFile, htmlFile;
  if (!options.journal.empty())
    journalFile = std::make_unique<OutputFile>(
        options.journal, options.force ? OutputFile::Existing::kReplace : OutputFile::Existing::kKeep);
  if (!options.geojson.empty()) geojsonFile = std::make_unique<OutputFile>(options.geojson);
  if (!options.html.empty()) htmlFile = std::make_unique<OutputFile>(options.html);
  const bool features_wanted = geojsonFile || htmlFile;
  // The objects wait for the end of the run in a scratch file beside the
  // first output that is a file.
  const std::string scratch =
      htmlFile ? SplitPath(options.html).folder
               : geojsonFile && options.geojson != "-" ? SplitPath(options.geojson).folder : "";
  std::vector<ZoneFeature> zones;
  FeatureCollector features(
      options.allObjects, [&](const ZoneFeature& zone) { zones.push_back(zone); }, scratch);
  const std::string title = "zonewipe-preview of " + ForeignText(folder, IsValidUtf8(folder));
  std::vector<Note> folderNotes;
  std::vector<std::string> sceneryNames;  // the scenery folder's files, for notes

  // Once the run is done: the map page measured (and refused when too
  // large), every output written and put in place, and what was written.
  auto finish = [&](const Journal* journal) {
    if (htmlFile) {
      const std::string too_large =
          PageTooLarge(MeasurePage(zones, folderNotes, sceneryNames, features, title));
      if (!too_large.empty())
        throw std::runtime_error("cannot write " + Named(options.html) + ": " + too_large);
    }
    std::optional<GeoJsonWriter> geojson;
    std::optional<HtmlPageWriter> html;
    if (geojsonFile) geojson.emplace(geojsonFile->stream());
    if (htmlFile) html.emplace(htmlFile->stream(), title);
    if (geojson) geojson->CollectionNotes(folderNotes);
    if (html) html->CollectionNotes(folderNotes);
    if (html) html->SceneryNames(sceneryNames);
    for (const ZoneFeature& zone : zones) {
      if (geojson) geojson->Zone(zone);
      if (html) html->Zone(zone);
    }
    for (const RejectedEntry& entry : features.rejected()) {
      if (geojson) geojson->Rejected(entry);
      if (html) html->Rejected(entry);
    }
    int64_t objects = 0;
    if (features_wanted)
      features.ForEachObject([&](const ObjectFeature& object) {
        ++objects;
        if (geojson) geojson->Object(object);
        if (html) html->Object(object);
      });

    std::vector<std::string> written;
    if (journal) {
      journalFile->stream() << JournalText(*journal);
      journalFile->Commit();
      written.push_back("journal written: " + Named(options.journal) + " (" +
                        Count(static_cast<int64_t>(journal->records.size()), "record") + " in " +
                        Count(static_cast<int64_t>(journal->files.size()), "file") + ")");
    }
    const std::string what = " (" + Count(static_cast<int64_t>(zones.size()), "zone") + ", " +
                             Count(objects, "object") + ")";
    if (geojson) {
      geojson->Finish();
      geojsonFile->Commit();
      written.push_back("GeoJSON written: " + Named(options.geojson) + what);
    }
    if (html) {
      html->Finish();
      htmlFile->Commit();
      written.push_back("map page written: " + Named(options.html) + what);
    }
    return written;
  };

  const std::optional<std::string> scenery = DiscoverScenery(disk);
  if (!scenery) {
    report.Print("No BGL files found in ");
    report.PrintForeign(folder, IsValidUtf8(folder));
    report.PrintLine(" or in its scenery subfolder: zonewipe would stop there and change nothing.");
    // The journal of a run that changes nothing: its header alone; the
    // other outputs with nothing in them.
    std::optional<Journal> empty;
    if (journalFile) empty = JournalWriter(disk, "").Build(folder, UtcTimestamp());
    return {0, finish(empty ? &*empty : nullptr), {}};
  }
  state.sceneryDir = *scenery;

  TextReport text(report, state.bands);
  text.Begin(folder, state.sceneryDir);
  folderNotes = FolderNotes(ListFolder(disk, state.sceneryDir), ShownName);
  text.FolderNotes(folderNotes);
  BothObservers both(text, text, features, features);
  RunObserver* run = features_wanted ? static_cast<RunObserver*>(&both) : &text;
  RecordObserver* records = features_wanted ? static_cast<RecordObserver*>(&both) : &text;
  std::optional<JournalWriter> journal;
  std::optional<BothObservers> with_journal;
  if (journalFile) {
    journal.emplace(disk, state.sceneryDir);
    with_journal.emplace(*run, *records, *journal, *journal);
    run = &*with_journal;
    records = &*with_journal;
  }
  // The notes of an entry reach the report and the features before the
  // entry does.
  sceneryNames = disk.Search(state.sceneryDir, "*");
  NoteTaker notes(sceneryNames, [&](const std::vector<Note>& given) {
    text.EntryNotes(given);
    features.EntryNotes(given);
  });
  NoRecords noRecords;
  BothObservers noted(notes, noRecords, *run, *records);
  const WalkCounts walks = SimulateRun(disk, state, noted, noted, !features_wanted, walking);
  if (features_wanted) {
    // The sections no entry walked are read as they are on the disk.
    OverlaySceneryOpener unchanged(disk, state.sceneryDir);
    features.Finish(unchanged, state.bands, disk.Search(state.sceneryDir, "*.BGL"));
  }
  // Written only once the whole run was simulated without a failure.
  std::optional<Journal> built;
  if (journal) built = journal->Build(folder, UtcTimestamp());
  std::vector<std::string> written = finish(built ? &*built : nullptr);
  text.End();
  PreviewResult result;
  result.notes = static_cast<int64_t>(folderNotes.size()) + notes.count();
  result.written = written;
  result.walks = walks;
  return result;
}

}  // namespace zw::preview
