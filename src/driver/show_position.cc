/*
 * Prints a position by handing PositionItemsOf's pieces to the console.
 */
#include "driver/show_position.h"

namespace zw {

void ShowPosition(Console& console, float latitude, float longitude) {
  console.PrintItems(PositionItemsOf(latitude, longitude));
}

}  // namespace zw
