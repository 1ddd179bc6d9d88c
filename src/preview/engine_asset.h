// The engine's WebAssembly module, built into the preview for the map page
// (cmake/embed_wasm.cmake): its bytes, or none and the reason it was not
// built.
#ifndef ZONEWIPE_PREVIEW_ENGINE_ASSET_H_
#define ZONEWIPE_PREVIEW_ENGINE_ASSET_H_

#include <string_view>

namespace zw::preview {

std::string_view EngineAsset();
// Why the module is missing ("" when EngineAsset holds it).
std::string_view EngineMissing();

}  // namespace zw::preview

#endif  // ZONEWIPE_PREVIEW_ENGINE_ASSET_H_
