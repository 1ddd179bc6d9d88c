// The map page's HTML, style and script, built in from map_page.html.
#ifndef ZONEWIPE_PREVIEW_MAP_PAGE_ASSET_H_
#define ZONEWIPE_PREVIEW_MAP_PAGE_ASSET_H_

#include <string_view>

namespace zw::preview {

// The whole page with the line kMapPageDataMarker where the data goes.
std::string_view MapPageAsset();

inline constexpr std::string_view kMapPageDataMarker = "<!--zonewipe-preview data-->\n";

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_MAP_PAGE_ASSET_H_
