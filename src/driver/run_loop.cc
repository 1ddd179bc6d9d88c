/*
 * Runs the program from the command tail to the closing message. RunZoneLists reads one zone list
 * after another and gives each line to HandleLine, which passes entries on to HandleEntry; a
 * confirmed entry reaches RunEntry, which calls the editors for every matching file. All of them
 * share one ProgramState, whose fileDeletedCount is also handed to the editors. An abort travels
 * back up as a Flow value and ends the whole run, not just the current list.
 */
#include "driver/run_loop.h"

#include <utility>

#include "driver/entry_error_report.h"
#include "driver/show_position.h"
#include "driver/startup.h"
#include "driver/zone_list_finder.h"
#include "zonelist/object_kinds.h"
#include "zonelist/parser.h"
#include "zonelist/zone_list_line.h"

namespace zw {

namespace {

// kGoOn covers rejected, skipped and finished entries alike; only Esc or the end of input at the
// prompt gives kAbort.
enum class Flow { kGoOn, kAbort };

// What one run works with.
struct Run {
  // The run owns none of these, so the caller's objects must outlive it.
  PlatformSet& platform;
  ProgramState& state;
  SectionEditors& editors;
  RunObserver& observer;
};

void PrintHeading(Console& console, const std::string& heading, bool line_is_utf8) {
  console.SetForeground(kWhite);
  console.EndLine();
  console.PrintLine(kRuleLine);
  console.PrintForeign(heading, line_is_utf8);
  console.EndLine();
}

void PrintFileCount(Console& console, float count) {
  if (count > 1) {
    console.PrintNumber(count);
    console.PrintLine("objects deleted");
  } else if (count == 1) {
    console.PrintNumber(count);
    console.PrintLine("object deleted");
  } else {
    console.PrintLine(" no objects found");
  }
}

void RunEntry(Run& run) {
  PlatformSet& platform = run.platform;
  ProgramState& state = run.state;
  Console& console = platform.console;
  state.entryDeletedCount = 0;
  console.PrintLine("processing...");
  console.EndLine();
  // The names are collected before the first file is edited, so the loop works through a fixed
  // list.
  const std::vector<std::string> names =
      platform.disk.Search(state.sceneryDir, state.zoneEntry.filePattern + ".BGL");
  run.editors.BeginEntry(state.zoneEntry);
  for (const std::string& name : names) {
    console.PrintForeign(name, IsValidUtf8(name), 12);
    console.Print(" - ");
    // Written out before the editors run and after the count, so that a run
    // cut short shows every file it finished and the one it was in.
    console.Flush();
    // The editors were built around this counter, so it must be cleared before each file and added
    // up after it. Files with 2 and 3 deletions give an entry count of 5; without the reset the
    // second file would bring in the first one's 2 again.
    state.fileDeletedCount = 0;
    run.observer.FileBegin(name);
    CallEditors(state.zoneEntry, run.editors, name);
    state.entryDeletedCount += state.fileDeletedCount;
    run.observer.FileEnd(name, state.fileDeletedCount);
    PrintFileCount(console, state.fileDeletedCount);
    console.Flush();
  }
  run.observer.EntryEnd(state.entryDeletedCount);
  if (state.entryDeletedCount == 0) console.PrintLine("No objects deleted");
}

void Skip(Console& console) {
  console.SetForeground(kWhite);
  console.PrintLine("... skipped");
  console.EndLine();
}

Flow HandleEntry(Run& run, const std::string& line, bool line_is_utf8) {
  PlatformSet& platform = run.platform;
  ProgramState& state = run.state;
  Console& console = platform.console;
  // A fresh entry keeps fields of the previous line from leaking into this one.
  state.zoneEntry = ZoneEntry{};
  console.PrintLine(kRuleLine);
  const std::vector<std::string> reasons = ParseZoneEntry(line, state.zoneEntry);
  if (!reasons.empty()) PrintEntryErrorReport(console, platform.keyboard, line, reasons);
  // The empty file pattern decides that the entry is dropped; the reasons only decide whether the
  // report is printed. A dropped entry never reaches the prompt or the editors.
  if (state.zoneEntry.filePattern.empty()) {
    run.observer.Rejected(reasons);
    console.EndLine();
    Skip(console);
    return Flow::kGoOn;
  }
  // The editors and everything after them take the corners ordered.
  OrderCorners(state.zoneEntry);
  PrintSummary(console, state.zoneEntry, line_is_utf8);
  run.observer.Accepted(state.zoneEntry);
  console.PrintLine("Press <Esc> to abort, <s> to skip this entry, <c> to continue");
  const std::optional<std::string> key = ReadPromptKey(state, platform.keyboard);
  // The end of input acts as Esc.
  if (!key || *key == "\x1b") {
    console.SetForeground(kLightGrey);
    console.EndLine();
    console.PrintLine("Program aborted");
    return Flow::kAbort;
  }
  // Any key other than Esc and c skips the entry, not only s, so a mistyped key deletes nothing.
  if (*key == "c" || *key == "C") {
    RunEntry(run);
  } else {
    run.observer.Skipped();
    Skip(console);
  }
  return Flow::kGoOn;
}

Flow HandleLine(Run& run, const std::string& raw, int number) {
  // Tested on the raw line, before it is taken apart; the answer goes along with every text cut
  // from this line to the console.
  const bool line_is_utf8 = IsValidUtf8(raw);
  const ZoneListLine read = ReadZoneListLine(raw);
  if (read.kind == ZoneListLine::kBlank || read.kind == ZoneListLine::kComment)
    return Flow::kGoOn;
  const std::string line(read.text);
  if (read.kind == ZoneListLine::kHeading) {
    run.observer.Heading(number, line, line_is_utf8);
    PrintHeading(run.platform.console, line, line_is_utf8);
    return Flow::kGoOn;
  }
  run.observer.EntryBegin(number, line, line_is_utf8);
  return HandleEntry(run, line, line_is_utf8);
}

}  // namespace

// The outer loop runs over the places and the inner one looks for the word at each, so the order
// follows summaryPlace and not the table. Three flagged words with places 2, 0 and 1 come out as
// second, third, first. A place outside the table's size is never listed.
std::vector<std::string_view> SummaryKinds(const ZoneEntry& zone) {
  std::vector<std::string_view> words;
  for (int place = 0; place < static_cast<int>(KindWords().size()); ++place)
    for (const KindWord& kind : KindWords())
      if (kind.summaryPlace == place && FlagSet(zone.*kind.flag)) words.push_back(kind.word);
  return words;
}

void PrintSummary(Console& console, const ZoneEntry& zone, bool line_is_utf8) {
  console.EndLine();
  console.SetColors(kWhite, kBlack);
  console.Print("File(s): ");
  console.PrintForeign(zone.filePattern, line_is_utf8);
  // A rectangle is shown by its two corners, which HandleEntry has already ordered; any other zone
  // by its one point and its range.
  if (zone.isRectangle) {
    ShowPosition(console, zone.lat1, zone.lon1);
    console.Print(" to ");
    ShowPosition(console, zone.lat2, zone.lon2);
  } else {
    ShowPosition(console, zone.lat1, zone.lon1);
    console.Print("range ");
    console.PrintNumber(zone.range);
  }
  console.EndLine();
  console.SetColors(kLightCyan, kBlack);
  console.Print("Objects: ");
  // One item each, as line fitting takes it.
  for (std::string_view keyword : SummaryKinds(zone)) console.Print(std::string(keyword) + " ");
  console.SetColors(kLightGrey, kBlack);
  console.EndLine();
}

void RunZoneLists(PlatformSet& platform, ProgramState& state, SectionEditors& editors,
                  RunObserver& observer) {
  Run run{platform, state, editors, observer};
  Console& console = platform.console;
  console.EndLine();
  console.EndLine();
  // The next zone list is the one after the first zoneListCount of them.
  ZoneListFinder zone_lists(platform.disk);
  // The count serves as the position of the next list: 0 asks for the first, 1 for the second. It
  // has to grow in each round, or the same list would be opened again.
  while (std::optional<std::string> name =
             zone_lists.Next(static_cast<size_t>(state.zoneListCount))) {
    std::unique_ptr<TextFile> file = platform.disk.OpenText(*name);
    console.EndLine();
    console.SetForeground(kWhite);
    console.Print("Processing ");
    console.PrintForeign(*name, IsValidUtf8(*name));
    console.EndLine();
    console.EndLine();
    state.zoneListCount += 1;
    observer.ZoneListBegin(*name);
    std::string line;
    // Numbers start at 1 in each list and count blank and comment lines too, so they match the
    // lines of the file.
    for (int number = 1; file->ReadLine(line); ++number) {
      // An abort leaves here, without RunEnd and without the closing message.
      if (HandleLine(run, line, number) == Flow::kAbort) return;
    }
  }
  observer.RunEnd();
  console.SetForeground(kWhite);
  console.EndLine();
  console.PrintLine("Thanks for using ZONEWIPE");
}

int RunProgram(PlatformSet& platform, const std::string& tail) {
  ProgramState state;
  if (!RunStartup(platform, state, tail)) return 0;
  // The opener and the editors are built only after startup has succeeded, from the state it was
  // given. They take parts of that state, which is declared first and so outlives them.
  DiskSceneryOpener opener(platform.disk, state.sceneryDir);
  BglSectionEditors editors(opener, state.bands, state.fileDeletedCount);
  RunZoneLists(platform, state, editors);
  return 0;
}

}  // namespace zw
