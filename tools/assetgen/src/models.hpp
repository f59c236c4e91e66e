#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.hpp"
#include "glb_builder.hpp"

namespace velmora::assetgen {

// Each returns the bytes of one .glb file.

// Class bodies ("body_warrior", ...) with the six character clips, and the display models
// ("player", "rogue", "priest") that hold their class weapon.
[[nodiscard]] std::vector<std::uint8_t> class_body(std::string_view class_name);
[[nodiscard]] std::vector<std::uint8_t> class_display(std::string_view class_name);
// "vendor", the nine "vendor_*" variants and "timberwick".
[[nodiscard]] std::vector<std::uint8_t> npc_model(std::string_view name);
// Monster kinds 0..11 with the clips attack, idle, walk.
[[nodiscard]] std::vector<std::uint8_t> mob_model(std::string_view name);
[[nodiscard]] std::vector<std::uint8_t> house_small_model();
[[nodiscard]] std::vector<std::uint8_t> chapel_model();
[[nodiscard]] std::vector<std::uint8_t> tavern_model();
[[nodiscard]] std::vector<std::uint8_t> campfire_model();
[[nodiscard]] std::vector<std::uint8_t> tree_model();
[[nodiscard]] std::vector<std::uint8_t> rock_model();
// "models/items/{}.glb" for a worn or held item.
[[nodiscard]] std::vector<std::uint8_t> gear_model(const CatalogItem& item);

// Held-item geometry in its own frame: grip point at the origin, the weapon pointing along +y.
void draw_held(GlbBuilder& b, Shape& s, const CatalogItem& item);
// Places that frame in a hand bone's space: in the fist, pointing forward.
[[nodiscard]] glm::mat4 hand_pose(const CatalogItem& item);

// Colours (0xRRGGBB, sRGB) of the item tiers (levels 4 to 20) and of armour materials, shared
// by the gear models and the item icons.
[[nodiscard]] std::uint32_t tier_hex(int level);
[[nodiscard]] std::uint32_t material_hex(Material m);

} // namespace velmora::assetgen
