/*
 * Carries the command from its arguments to the written files: it reads the description, parses it
 * into builders, then builds and writes one file after another. The helpers throw BuildFailure,
 * and RunBglBuild turns that and standard exceptions into one message on `err` and status 1. Files
 * written before a failure stay on disk.
 */
#include "scenery_builder/bglbuild.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "scenery_builder/description.h"

namespace zw {

namespace {

// Not derived from std::exception, so RunBglBuild needs a catch clause of its own for it.
struct BuildFailure {
  std::string message;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildFailure{"cannot open " + path};
  std::ostringstream text;
  // For an empty file this sets the fail bit on `text`, not on `in`, so the result is an empty
  // string and no failure.
  text << in.rdbuf();
  if (in.bad()) throw BuildFailure{"cannot read " + path};
  return text.str();
}

void WriteBytes(const std::filesystem::path& path,
                const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check below sees a late write error as well as
  // a failed open.
  out.close();
  if (!out) throw BuildFailure{"cannot write " + path.string()};
}

}  // namespace

int RunBglBuild(const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: bglbuild DESCRIPTION OUTPUT.BGL\n"
           "       bglbuild DESCRIPTION OUTDIR   (description with \"file\" lines)\n";
    return 2;
  }
  const std::string& descriptionPath = args[0];
  try {
    SceneryDescription d;
    try {
      d = ParseSceneryDescription(ReadText(descriptionPath));
    } catch (const DescriptionError& e) {
      throw BuildFailure{descriptionPath + ": " + e.what()};
    }
    std::filesystem::path target(args[1]);
    if (d.multiFile) {
      std::error_code ec;
      std::filesystem::create_directories(target, ec);
      if (ec || !std::filesystem::is_directory(target))
        throw BuildFailure{"cannot create directory " + target.string()};
    }
    for (auto& f : d.files) {
      const auto path = d.multiFile ? target / f.name : target;
      // Built before WriteBytes truncates the target, so a failing build leaves an existing file
      // as it was.
      const std::vector<uint8_t> bytes = f.builder.Build();
      WriteBytes(path, bytes);
      out << path.string() << ": " << bytes.size() << " bytes\n";
    }
  } catch (const BuildFailure& e) {
    err << "bglbuild: " << e.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "bglbuild: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zw
