#include "zonelist/parser.h"

namespace zw {

std::vector<std::string> ParseZoneEntry(const std::string& entry, ZoneEntry& zone,
                                        Console& console, Keyboard& keyboard) {
  const std::vector<std::string> reasons = ReadZoneEntry(entry, zone);
  if (reasons.empty()) return reasons;

  const std::string echo = UpperCaseEntry(entry) + std::string(11, ' ');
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
  console.PrintForeign(echo, IsValidUtf8(entry));
  console.EndLine();
  console.Flush();
  keyboard.Pause(2000);
  return reasons;
}

}  // namespace zw
