#include "zonelist/zone_entry.h"

#include <cmath>

namespace zw {

bool FlagSet(float flag) { return std::nearbyint(flag) != 0; }

}  // namespace zw
