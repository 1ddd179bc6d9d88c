// A note: a short sentence on a line that zonewipe accepts as written but
// that probably means something else, with a stable code for scripts.
#ifndef ZONEWIPE_PREVIEW_NOTE_H_
#define ZONEWIPE_PREVIEW_NOTE_H_

#include <functional>
#include <string>
#include <string_view>

namespace zw::preview {

struct Note {
  std::string code;  // "coordinate-not-digits", ...
  std::string text;  // UTF-8, one or two sentences
  friend bool operator==(const Note&, const Note&) = default;
};

// How a text taken from a zone list or a file name is shown in a note's
// text: as valid UTF-8 (the preview shows it as its console would).
using ShowText = std::function<std::string(std::string_view)>;

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_NOTE_H_
