// The platform services the driver works with, bundled for passing around.
#ifndef ZONEWIPE_DRIVER_PLATFORM_SET_H_
#define ZONEWIPE_DRIVER_PLATFORM_SET_H_

#include "platform/console.h"
#include "platform/disk.h"
#include "platform/keyboard.h"

namespace zw {

struct PlatformSet {
  Console& console;
  Keyboard& keyboard;
  Disk& disk;
};

}  // namespace zw

#endif  // ZONEWIPE_DRIVER_PLATFORM_SET_H_
