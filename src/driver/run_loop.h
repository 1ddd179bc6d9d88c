// The zone-list run loop: every zone list of the current directory, line by
// line; headings, entries, the summary and the prompt, the entry run over the
// matching scenery files, and the closing line.
#ifndef ZONEWIPE_DRIVER_RUN_LOOP_H_
#define ZONEWIPE_DRIVER_RUN_LOOP_H_

#include <string_view>
#include <vector>

#include "driver/platform_set.h"
#include "driver/program_state.h"
#include "driver/run_observer.h"
#include "driver/section_editors.h"

namespace zw {

inline constexpr const char* kRuleLine = "-------------------------------------------------";

// The observer that is told nothing.
inline RunObserver& NoRunObserver() {
  static RunObserver none;
  return none;
}

// Runs all zone lists; returns when the run ends or the user pressed Esc.
// `observer` is told what the run meets as it meets it.
void RunZoneLists(PlatformSet& platform, ProgramState& state, SectionEditors& editors,
                  RunObserver& observer = NoRunObserver());

// The keywords of the kinds the entry names, in the summary's order (each
// kind's summaryPlace in the kind table).
std::vector<std::string_view> SummaryKinds(const ZoneEntry& zone);

// Prints the summary of an accepted entry, whose corners are ordered.
void PrintSummary(Console& console, const ZoneEntry& zone, bool line_is_utf8);

// The whole program after the platform is set up, with the real editors on
// the platform's disk. Returns the exit status (0 on every path it takes).
int RunProgram(PlatformSet& platform, const std::string& tail);

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_RUN_LOOP_H_
