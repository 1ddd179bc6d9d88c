// The command line of zonewipe-preview.
#ifndef ZONEWIPE_PREVIEW_OPTIONS_H_
#define ZONEWIPE_PREVIEW_OPTIONS_H_

#include <string>
#include <vector>

namespace zw::preview {

struct Options {
  std::string folder = ".";
  std::string geojson;  // "" = none, "-" = standard output
  std::string html;     // "" = none
  std::string journal;  // "" = none
  bool allObjects = false;
  bool force = false;  // a journal may replace a file of its name
  bool strict = false;  // exit status 3 when a note was given
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // not empty: a usage error, said in one line
};

// Options may come before and after FOLDER, in "--name VALUE" or
// "--name=VALUE" form; "--" ends them.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The --help text.
std::string UsageText();

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_OPTIONS_H_
