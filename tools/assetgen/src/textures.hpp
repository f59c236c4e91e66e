#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::assetgen {

// "textures/{}.png": the terrain kinds and "water". Empty for an unknown name.
[[nodiscard]] std::vector<std::uint8_t> terrain_texture(std::string_view name);

// "textures/items/{}.png" for an item icon name, and "textures/gui/{}.png".
[[nodiscard]] std::vector<std::uint8_t> item_icon(std::string_view icon);
[[nodiscard]] std::vector<std::uint8_t> gui_icon(std::string_view name);

} // namespace velmora::assetgen
