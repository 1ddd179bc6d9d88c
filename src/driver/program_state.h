// The program-wide state of one run.
#ifndef ZONEWIPE_DRIVER_PROGRAM_STATE_H_
#define ZONEWIPE_DRIVER_PROGRAM_STATE_H_

#include <string>

#include "geo/coordinates.h"
#include "zonelist/zone_entry.h"

namespace zw {

struct ProgramState {
  ZoneEntry zoneEntry;
  // Put in front of every scenery file name: empty, or the current
  // directory's full path, "/", the scenery subfolder's name and "/".
  std::string sceneryDir;
  // Set by /E: both prompts answer "c" at once.
  bool autoConfirm = false;
  // Whole-valued single-precision counters.
  float zoneListCount = 0;
  float entryDeletedCount = 0;
  float fileDeletedCount = 0;
  LatitudeBands bands;
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_PROGRAM_STATE_H_
