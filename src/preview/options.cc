/*
 * Turns the command-line arguments into an Options value in one pass from left to right, and
 * supplies the help text. The first usage error ends the pass and is returned in `error`, next to
 * whatever options were set before it. Nothing here touches the disk or prints. Rules on a single
 * argument are checked as it is met, those on a final value after the loop.
 */
#include "preview/options.h"

namespace zw::preview {

namespace {

// "--name=value" split; `value` is set only when there is a "=".
void SplitValue(const std::string& arg, std::string& name, std::string& value, bool& has) {
  // Only the first "=" splits, so a file name may hold others: "--html=a=b.html" gives "--html"
  // and "a=b.html".
  const size_t eq = arg.find('=');
  has = eq != std::string::npos;
  name = has ? arg.substr(0, eq) : arg;
  if (has) value = arg.substr(eq + 1);
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool folder_given = false;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or an empty argument counts as FOLDER, and after "--" so does one like "-maps".
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      if (folder_given) {
        parsed.error = "more than one FOLDER: " + arg;
        return parsed;
      }
      o.folder = arg;
      folder_given = true;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string name, value;
    bool has_value = false;
    SplitValue(arg, name, value, has_value);
    if (name == "--geojson" || name == "--html" || name == "--journal") {
      if (!has_value) {
        if (i + 1 >= args.size()) {
          parsed.error = "option " + name + " needs a FILE";
          return parsed;
        }
        // Moving `i` on keeps the value from being read again as an argument. It is taken whatever
        // it looks like, which lets "--geojson -" through.
        value = args[++i];
      }
      // Catches both "--html=" and an empty next argument; an empty string in Options means the
      // output was not asked for.
      if (value.empty()) {
        parsed.error = "option " + name + " needs a FILE";
        return parsed;
      }
      (name == "--geojson" ? o.geojson : name == "--html" ? o.html : o.journal) = value;
      continue;
    }
    // The switches take no value, so "--force=1" falls through to the unknown option error.
    if (!has_value && (arg == "--help" || arg == "-h")) {
      o.help = true;
    } else if (!has_value && arg == "--version") {
      o.version = true;
    } else if (!has_value && arg == "--all-objects") {
      o.allObjects = true;
    } else if (!has_value && arg == "--force") {
      o.force = true;
    } else if (!has_value && arg == "--strict") {
      o.strict = true;
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  // Tested after the loop because a repeated option keeps its last value: "--journal - --journal
  // run.j" is accepted.
  if (o.journal == "-") {
    parsed.error = "option --journal needs a FILE (it is written whole or not at all)";
    return parsed;
  }
  if (o.html == "-") {
    parsed.error = "option --html needs a FILE (standard output is for the report)";
    return parsed;
  }
  return parsed;
}

// The options and the meaning of "-" given here must be kept in step with ParseOptions by hand.
std::string UsageText() {
  return "Usage: zonewipe-preview [OPTIONS] [FOLDER]\n"
         "\n"
         "Shows what `zonewipe /E` run in FOLDER (default: the current directory)\n"
         "would disable, object by object, without writing to any scenery file or\n"
         "zone list.\n"
         "\n"
         "Options:\n"
         "  --geojson FILE   also write the zones and objects as GeoJSON (- for\n"
         "                   standard output, which then carries no text report)\n"
         "  --html FILE      also write a self-contained HTML map page\n"
         "  --journal FILE   also write the undo journal of the run, for\n"
         "                   zonewipe-restore(1); never over an existing FILE\n"
         "  --force          let --journal replace an existing FILE\n"
         "  --all-objects    in the GeoJSON and the map, also the objects of kinds\n"
         "                   that no entry names\n"
         "  --strict         exit with status 3 when the report gives a note (a line\n"
         "                   accepted as written that probably means something else)\n"
         "  -h, --help       show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "No output replaces a file that the preview or the next zonewipe run in\n"
         "FOLDER reads. Exit status: 0 when done, 1 when a file cannot be read or\n"
         "written, 2 on a usage error or a refused output, 3 under --strict when a\n"
         "note was given.\n"
         "See zonewipe-preview(1).\n";
}

}  // namespace zw::preview
