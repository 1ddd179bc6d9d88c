/*
 * Turns the size of a map page, measured beforehand, into a one-line refusal or an empty string.
 * Disabled objects are checked before bytes, so a page past both bounds is refused for its
 * objects; a page exactly at a bound passes.
 */
#include "preview/page_limit.h"

namespace zw::preview {

namespace {

// 1234567 as "1,234,567".
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so 1234567 gets its commas at 4, then at 1.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

constexpr const char* kInstead =
    "; write the GeoJSON (--geojson FILE) instead, or preview fewer objects "
    "(fewer entries or files, or without --all-objects)";

}  // namespace

std::string PageTooLarge(const PageSize& size) {
  if (size.disabled > kPageMaxDisabled)
    return "the map page would show " + Grouped(size.disabled) +
           " disabled objects, more than the " + Grouped(kPageMaxDisabled) +
           " a browser draws in time" + kInstead;
  if (size.bytes > kPageMaxBytes)
    return "the map page would take " + Grouped(size.bytes) + " bytes (" + Grouped(size.objects) +
           " objects), more than the " + Grouped(kPageMaxBytes) + " (256 MiB) a browser loads in time" +
           kInstead;
  return "";
}

}  // namespace zw::preview
