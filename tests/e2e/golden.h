// Golden transcript pieces shared by the end-to-end tests. Without a
// terminal the program writes no escape sequences, so a transcript is the
// screen's text line by line (the bell stays in it as character 7).
#ifndef ZONEWIPE_TESTS_E2E_GOLDEN_H_
#define ZONEWIPE_TESTS_E2E_GOLDEN_H_

#include <string>

#include "harness.h"

namespace zw::e2e {

inline constexpr char kRule[] = "-------------------------------------------------";

// The banner's notice line is the program's own text: taken from the output.
inline std::string NoticeOf(const std::string& transcript) {
  const std::vector<std::string> lines = SplitLines(transcript);
  return lines.size() > 4 ? lines[4] : std::string();
}

inline std::string BannerTranscript(const std::string& notice) {
  return "\n\n\nZonewipe V 1.0.9\n" + notice + "\n\n";
}

// Banner, warning and the start-up prompt line.
inline std::string StartupTranscript(const std::string& notice) {
  return BannerTranscript(notice) +
         "\n"
         "WARNING!\n"
         "\n"
         "This program will modify the BGL files and the objects\n"
         "specified in all the files with the extention <.ZNL>\n"
         "\n"
         "Following objects are disabled within BGL files:\n"
         "- Scenery elements (Runways, Lines, Buildings etc.)\n"
         "- Navaids including ILS, NDB, VOR\n"
         "- COM frequencies\n"
         "- Textures / Elevations\n"
         "- Inner, Middle, Outer Markers\n"
         "\n"
         "You are strongly advised to read ZONEWIPE.DOC\n"
         "and back up your files before using this program!\n"
         "\n"
         "\n"
         "Press <c> to continue any other key aborts\n";
}

inline constexpr char kRefusalTranscript[] = "\a\nProgram aborted...\n";
inline constexpr char kRunEndTranscript[] = "\nThanks for using ZONEWIPE\n";
inline constexpr char kEntryPrompt[] =
    "Press <Esc> to abort, <s> to skip this entry, <c> to continue";

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_GOLDEN_H_
