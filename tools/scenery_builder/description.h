// The plain-text scenery description that bglbuild turns into BGL files:
// one record per line, '#' starts a comment. See tools/README.md.
#ifndef ZONEWIPE_TOOLS_SCENERY_BUILDER_DESCRIPTION_H_
#define ZONEWIPE_TOOLS_SCENERY_BUILDER_DESCRIPTION_H_

#include <stdexcept>
#include <string>
#include <vector>

#include "scenery_builder/scenery_builder.h"

namespace zw {

// "line N: what is wrong".
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DescribedFile {
  std::string name;  // empty in a description without "file" lines
  SceneryBuilder builder;
};

struct SceneryDescription {
  // True when the description names its files with "file" lines.
  bool multiFile = false;
  std::vector<DescribedFile> files;
};

// Throws DescriptionError for the first line that cannot be used.
SceneryDescription ParseSceneryDescription(const std::string& text);

}  // namespace zw

#endif  // ZONEWIPE_TOOLS_SCENERY_BUILDER_DESCRIPTION_H_
