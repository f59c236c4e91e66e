#pragma once

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// Gear model names longer than this are refused: item names reach here from the server.
inline constexpr std::size_t MAX_GEAR_NAME_BYTES = 64;

// Whether `item` can name a file in "models/items/": not empty, at most MAX_GEAR_NAME_BYTES, no
// leading '.', no "..", no '/', '\\', '#' (it starts an asset label) or control character.
[[nodiscard]] bool is_safe_gear_name(std::string_view item);

// "models/items/<item>.glb"; none for a name that `is_safe_gear_name` refuses.
[[nodiscard]] std::optional<std::string> gear_model_path(std::string_view item);

// Scene 0 of the item's gear model, requested from `assets` (the same path gives the same asset);
// none, and nothing requested, for a refused name.
[[nodiscard]] std::optional<Handle<GltfScene>> gear_scene_handle(AssetServer& assets, std::string_view item);

} // namespace velmora::client
