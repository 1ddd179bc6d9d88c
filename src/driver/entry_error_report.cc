/*
 * Reports a rejected entry in a fixed order: sound, yellow text, the line itself in white, then a
 * pause.
 */
#include "driver/entry_error_report.h"

#include "zonelist/parser.h"

namespace zw {

void PrintEntryErrorReport(Console& console, Keyboard& keyboard, const std::string& entry,
                           const std::vector<std::string>& reasons) {
  console.Bell();
  // The note G (G4, 392 Hz): a quarter note at 120 a minute.
  console.Flush();
  keyboard.PlayNote(392, 500);
  console.SetForeground(kYellow);
  console.PrintLine("* Error *");
  console.PrintLine("Some parameter(s) are missing... skipping to next entry");
  for (const std::string& reason : reasons) console.PrintLine(reason);
  console.PrintLine("Line processed was");
  console.SetForeground(kWhite);
  console.PrintForeign(EntryEcho(entry), IsValidUtf8(entry));
  console.EndLine();
  // Everything must be on the screen before the pause, or the user would wait in front of an
  // incomplete report.
  console.Flush();
  keyboard.Pause(2000);
}

}  // namespace zw
