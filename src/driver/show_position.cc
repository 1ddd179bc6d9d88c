#include "driver/show_position.h"

namespace zw {

void ShowPosition(Console& console, float latitude, float longitude) {
  for (const std::string& item : PositionItemsOf(latitude, longitude)) console.Print(item);
}

}  // namespace zw
