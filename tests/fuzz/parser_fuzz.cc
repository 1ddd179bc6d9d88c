// Fuzz target for ParseZoneEntry and the error report of a rejected entry.
//
// Input: the text of a zone list. It is read line by line as the run loop
// reads it (LF or CR LF line ends, a last line without one counts), each line
// left-trimmed of spaces; empty lines and lines starting with "!" or "#" are
// passed over, every other line is parsed twice and, when rejected, reported
// as the run loop does, once on a console that is not a terminal and once on
// one that is. Checked, aborting on any
// violation:
//   - no crash or sanitizer report;
//   - an entry is rejected exactly when the error report is printed (with the
//     two-second pause), and a rejected entry has an empty filePattern;
//   - an accepted entry prints nothing, and its fields are those of a complete
//     entry: an upper-case file word taken from the line, finite coordinates
//     and range, a range unless it is a rectangle;
//   - both consoles give the same entry;
//   - the output is valid UTF-8 without C1 controls, and its only control
//     bytes are CR, LF and the bell, plus, on a terminal, ESC as the start of
//     an SGR sequence (ESC "[" digits and ";" "m"): no byte of the line can
//     move the cursor or change the terminal's state.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/entry_error_report.h"
#include "platform/console.h"
#include "platform/console_output.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "support/memory_disk.h"
#include "support/memory_output.h"
#include "support/scripted_keyboard.h"
#include "zonelist/parser.h"
#include "zonelist/object_kinds.h"
#include "zonelist/zone_entry.h"
#include "zonelist/zone_list_line.h"

namespace zw {
namespace {

[[noreturn]] __attribute__((format(printf, 2, 3))) void Fail(const std::string& line,
                                                              const char* format, ...) {
  std::fprintf(stderr, "parser_fuzz: invariant violated: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\nline (%zu bytes):", line.size());
  for (size_t i = 0; i < line.size() && i < 200; ++i)
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(line[i]));
  std::fprintf(stderr, "\n");
  std::abort();
}

// Length of the UTF-8 sequence at text[i] (shortest form, a scalar value),
// or 0 when there is none. Kept apart from the console's own check.
size_t SequenceLength(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  const uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void CheckOutput(const std::string& line, const std::string& out, bool terminal) {
  for (size_t i = 0; i < out.size();) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      if (!terminal) Fail(line, "ESC at output byte %zu, not a terminal", i);
      size_t j = i + 1;
      if (j >= out.size() || out[j] != '[')
        Fail(line, "ESC at output byte %zu does not start a CSI", i);
      ++j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j >= out.size() || out[j] != 'm')
        Fail(line, "ESC at output byte %zu does not start an SGR sequence", i);
      i = j + 1;
      continue;
    }
    if ((c < 0x20 && c != '\r' && c != '\n' && c != 0x07) || c == 0x7F)
      Fail(line, "control byte %02x at output byte %zu", c, i);
    const size_t n = SequenceLength(out, i);
    if (n == 0) Fail(line, "invalid UTF-8 at output byte %zu", i);
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0)
      Fail(line, "C1 control at output byte %zu", i);
    i += n;
  }
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

struct Parsed {
  ZoneEntry zone;
  std::string output;
};

Parsed Parse(const std::string& line, bool terminal) {
  MemoryOutput out(terminal);
  Console console(out);
  ScriptedKeyboard keyboard;
  Parsed parsed;
  const std::vector<std::string> reasons = ParseZoneEntry(line, parsed.zone);
  if (!reasons.empty()) PrintEntryErrorReport(console, keyboard, line, reasons);
  parsed.output = out.text;

  const ZoneEntry& zone = parsed.zone;
  const bool reported = out.text.find("* Error *") != std::string::npos;
  if (zone.filePattern.empty() != reported)
    Fail(line, "filePattern \"%s\" with%s an error report", zone.filePattern.c_str(),
         reported ? "" : "out");
  if (reported) {
    if (keyboard.pauses.empty() || keyboard.pauses.back() != 2000)
      Fail(line, "a rejected entry without the two-second pause");
  } else {
    if (!out.text.empty()) Fail(line, "an accepted entry printed something");
    if (!keyboard.pauses.empty() || !keyboard.sleeps.empty())
      Fail(line, "an accepted entry paused");
    const std::string& word = zone.filePattern;
    if (word.find(' ') != std::string::npos)
      Fail(line, "file pattern with a space");
    if (UpperCase(word) != word) Fail(line, "file pattern not upper case");
    if (UpperCase(line).find(word) == std::string::npos)
      Fail(line, "file pattern not taken from the line");
    const float values[] = {zone.lat1, zone.lon1, zone.lat2, zone.lon2, zone.range};
    for (float v : values)
      if (!std::isfinite(v)) Fail(line, "a coordinate or range is not finite");
    if (!zone.isRectangle && zone.range == 0)
      Fail(line, "a centre-and-range entry without a range");
  }
  CheckOutput(line, out.text, terminal);
  return parsed;
}

bool SameEntry(const ZoneEntry& a, const ZoneEntry& b) {
  auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (const KindWord& kind : KindWords())
    if (!same(a.*kind.flag, b.*kind.flag)) return false;
  return a.filePattern == b.filePattern && a.isRectangle == b.isRectangle &&
         same(a.lat1, b.lat1) && same(a.lon1, b.lon1) && same(a.lat2, b.lat2) &&
         same(a.lon2, b.lon2) && same(a.range, b.range);
}

}  // namespace
}  // namespace zw

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zw::MemoryDisk disk;
  disk.files["FUZZ.ZNL"] = std::string(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<zw::TextFile> list = disk.OpenText("FUZZ.ZNL");
  std::string raw;
  size_t lines = 0;
  while (list->ReadLine(raw)) {
    if (++lines > size + 1) zw::Fail(raw, "more lines than bytes");
    const zw::ZoneListLine read = zw::ReadZoneListLine(raw);
    if (read.kind != zw::ZoneListLine::kEntry) continue;
    const std::string line(read.text);
    const zw::Parsed plain = zw::Parse(line, false);
    const zw::Parsed terminal = zw::Parse(line, true);
    if (!zw::SameEntry(plain.zone, terminal.zone))
      zw::Fail(line, "the entry depends on the console");
  }
  return 0;
}
