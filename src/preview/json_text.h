// JSON text pieces shared by the preview's writers: strings escaped without
// losing a byte, numbers that read back as the same double.
#ifndef ZONEWIPE_PREVIEW_JSON_TEXT_H_
#define ZONEWIPE_PREVIEW_JSON_TEXT_H_

#include <cstdint>
#include <ostream>
#include <string_view>

namespace zw::preview {

enum class JsonContext {
  kFile,    // a .json file
  kScript,  // inside an HTML <script> element: no "<" written as itself
};

// A JSON string literal with quotes. Quote and backslash are escaped,
// control characters (and DEL) written as \u00XX, and every byte that is not
// part of a well-formed UTF-8 sequence as \udcXX, the lone surrogate the
// journal keeps such a byte as: the literal reads back as the very bytes
// (a name from the disk is kept exactly). In a script "<" becomes \u003c,
// so no text can close the element or open a comment in it.
void WriteJsonString(std::ostream& out, std::string_view text,
                     JsonContext context = JsonContext::kFile);

// The shortest decimal form that reads back as the same double; null for
// NaN and infinities, which JSON cannot hold.
void WriteJsonNumber(std::ostream& out, double value);
void WriteJsonInteger(std::ostream& out, int64_t value);

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_JSON_TEXT_H_
