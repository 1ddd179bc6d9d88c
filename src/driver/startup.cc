/*
 * Takes the program from its command tail to a yes or no. RunStartup fills ProgramState with the
 * switch, the latitude bands and the scenery directory, and prints the banner and warning on the
 * way. A false return means that the abort message is already on the screen. The switch has to be
 * parsed before the prompt, because ReadPromptKey reads it from the state.
 */
#include "driver/startup.h"

#include "geo/coordinates.h"
#include "platform/scenery_folder.h"

namespace zw {

bool ParseAutoConfirm(const std::string& tail) {
  const size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  // The match may sit anywhere in the tail and run on into other letters: "/e", "x /edit" and
  // "a/E" all give true.
  return ToUpperAscii(tail.substr(start)).find("/E") != std::string::npos;
}

std::optional<std::string> ReadPromptKey(const ProgramState& state, Keyboard& keyboard) {
  // Keys typed before the prompt are dropped first, so an early keystroke can't answer it.
  keyboard.DiscardWaiting();
  if (state.autoConfirm) return std::string("c");
  return keyboard.WaitKey();
}

namespace {

bool IsContinueKey(const std::optional<std::string>& key) {
  return key && (*key == "c" || *key == "C");
}

void PrintBanner(Console& console) {
  console.EndLine();
  console.EndLine();
  console.EndLine();
  // Background 12 shows as 4 (red).
  console.SetColors(kYellow, kLightRed);
  console.PrintLine("Zonewipe V 1.0.9");
  console.SetColors(kLightGrey, kBlack);
  console.PrintLine(
      "Disables navaids, markers, COM, scenery objects and grid cells in zones");
  console.SetColors(kLightRed, kBlack);
  console.EndLine();
}

void PrintNoScenery(Console& console) {
  // Sets only the foreground and so relies on the black background that PrintBanner leaves.
  console.SetForeground(kWhite);
  console.PrintLine("No BGL files found in local or \\SCENERY directory!");
  console.EndLine();
  console.PrintLine("- copy the ZONEWIPE files to your \\SCENERY or FS5 directory");
  console.PrintLine("or ");
  console.PrintLine("- copy the scenery files to your ZONEWIPE directory");
  console.Bell();
  console.SetForeground(kLightGrey);
  console.EndLine();
  console.PrintLine("Program aborted...");
}

void PrintWarning(Console& console) {
  console.EndLine();
  console.SetColors(kLightRed, kBlack);
  console.PrintLine("WARNING!");
  console.EndLine();
  console.SetColors(kWhite, kBlack);
  console.PrintLine("This program will modify the BGL files and the objects");
  console.PrintLine("specified in all the files with the extention <.ZNL>");
  console.EndLine();
  console.SetColors(kLightGrey, kBlack);
  console.PrintLine("Following objects are disabled within BGL files:");
  console.PrintLine("- Scenery elements (Runways, Lines, Buildings etc.)");
  console.PrintLine("- Navaids including ILS, NDB, VOR");
  console.PrintLine("- COM frequencies");
  console.PrintLine("- Textures / Elevations");
  console.PrintLine("- Inner, Middle, Outer Markers");
  console.EndLine();
  console.SetColors(kLightRed, kBlack);
  console.Print("You are strongly advised to read ");
  console.SetForeground(kWhite);
  console.Print("ZONEWIPE.DOC");
  console.SetForeground(kLightRed);
  console.PrintLine("and back up your files before using this program!");
  console.EndLine();
  console.SetColors(kLightGrey, kBlack);
  console.EndLine();
  console.PrintLine("Press <c> to continue any other key aborts");
}

}  // namespace

bool RunStartup(PlatformSet& platform, ProgramState& state, const std::string& tail) {
  Console& console = platform.console;
  state.autoConfirm = ParseAutoConfirm(tail);
  console.Clear();
  state.bands = BuildLatitudeBandTable();
  PrintBanner(console);

  // Searched before the warning, so that nobody is asked to confirm a run without scenery.
  const std::optional<std::string> scenery = DiscoverScenery(platform.disk);
  if (!scenery) {
    PrintNoScenery(console);
    return false;
  }
  state.sceneryDir = *scenery;

  PrintWarning(console);
  // The end of input is a refusal.
  if (IsContinueKey(ReadPromptKey(state, platform.keyboard))) return true;
  // Reached on a refusal with the state already filled, so callers must go by the return value,
  // not by the state.
  console.Bell();
  console.SetForeground(kLightGrey);
  console.EndLine();
  console.PrintLine("Program aborted...");
  return false;
}

}  // namespace zw
