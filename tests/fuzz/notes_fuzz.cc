// Fuzz target for the preview's notes on zone entries and on folders.
//
// Input: the text of a zone list, read line by line as the run loop reads it
// (each line left-trimmed of spaces; empty lines and lines starting with "!"
// or "#" passed over). Every other line is given to EntryNotes, shown as the
// preview shows it, with and without the scenery files' names; every line
// is also a file name for FolderNotes. Checked, aborting on any violation:
//   - no crash or sanitizer report;
//   - a rejected entry gets no note, and every note's code is one of the
//     documented codes;
//   - every note's text is valid UTF-8 without a control character (it goes
//     to a terminal, into JSON and into a page);
//   - the text report's lines of a note stay within 80 columns but for a
//     word longer than a line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "preview/entry_notes.h"
#include "preview/folder_notes.h"
#include "preview/note_lines.h"
#include "support/memory_disk.h"
#include "zonelist/entry_reader.h"
#include "zonelist/zone_list_line.h"

namespace zw::preview {
namespace {

[[noreturn]] void Fail(const std::string& line, const std::string& what) {
  std::fprintf(stderr, "notes_fuzz: invariant violated: %s\nline (%zu bytes):", what.c_str(),
               line.size());
  for (size_t i = 0; i < line.size() && i < 200; ++i)
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(line[i]));
  std::fprintf(stderr, "\n");
  std::abort();
}

void CheckNotes(const std::string& line, const std::vector<Note>& notes,
                std::span<const std::string_view> codes) {
  for (const Note& note : notes) {
    if (std::find(codes.begin(), codes.end(), note.code) == codes.end())
      Fail(line, "undocumented code " + note.code);
    const std::string& t = note.text;
    if (!IsValidUtf8(t)) Fail(line, "a note's text is not UTF-8: " + t);
    for (size_t i = 0; i < t.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (c < 0x20 || c == 0x7F ||
          (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0xA0))
        Fail(line, "a control character in a note's text");
    }
    for (const std::string& printed : NoteLines(note, 2)) {
      const size_t columns = TrustedGlyphs(printed).size();
      const std::string_view trimmed = std::string_view(printed).substr(printed.find_first_not_of(' '));
      if (columns > 80 && trimmed.find(' ') != std::string_view::npos &&
          trimmed.rfind("note ", 0) != 0)
        Fail(line, "a note's line of " + std::to_string(columns) + " columns: " + printed);
    }
  }
}

const std::vector<std::string> kScenery = {"LSZH.BGL", "SWISS.BGL", "A.BGL", "x.bgl"};

}  // namespace
}  // namespace zw::preview

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zw::preview;
  zw::MemoryDisk disk;
  disk.files["FUZZ.ZNL"] = std::string(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<zw::TextFile> list = disk.OpenText("FUZZ.ZNL");
  FolderListing folder;
  std::string raw;
  while (list->ReadLine(raw)) {
    folder.names.push_back(raw);
    const zw::ZoneListLine read = zw::ReadZoneListLine(raw);
    if (read.kind != zw::ZoneListLine::kEntry) continue;
    const std::string line(read.text);
    const bool utf8 = zw::IsValidUtf8(raw);
    const ShowText show = [&](std::string_view w) { return zw::ForeignText(w, utf8); };
    zw::ZoneEntry zone;
    const bool rejected = !zw::ReadZoneEntry(line, zone).empty();
    const std::vector<std::string>* const sceneries[] = {&kScenery, nullptr};
    for (const std::vector<std::string>* names : sceneries) {
      const std::vector<Note> notes = EntryNotes(line, names, show);
      if (rejected && !notes.empty()) Fail(line, "a note on a rejected entry");
      CheckNotes(line, notes, EntryNoteCodes());
    }
  }
  folder.subfolder = "scenery";
  folder.subfolderNames = folder.names;
  CheckNotes("(the folder)", FolderNotes(folder, [](std::string_view n) {
               return zw::ForeignText(n, zw::IsValidUtf8(n));
             }), FolderNoteCodes());
  return 0;
}
