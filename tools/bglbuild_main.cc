// bglbuild DESCRIPTION OUTPUT: writes BGL scenery files from a description.
#include <iostream>
#include <string>
#include <vector>

#include "scenery_builder/bglbuild.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zw::RunBglBuild(args, std::cout, std::cerr);
}
