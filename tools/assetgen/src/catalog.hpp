#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::assetgen {

enum class Weapon : std::uint8_t { Sword, Dagger, Shield, Staff, None };
enum class Material : std::uint8_t { Cloth, Leather, Studded, Chain, Splint, Plate, None };

// What the generator needs to know about one item of the game's item table.
struct CatalogItem {
    std::string name; // stem of "models/items/{}.glb"
    std::string icon; // stem of "textures/items/{}.png"
    std::string slot; // equipment slot name; empty when the item is not worn
    Weapon weapon = Weapon::None;
    Material material = Material::None;
    int level = 0;
    bool two_handed = false;
};

// Every item of the game's item table, in table order.
[[nodiscard]] std::vector<CatalogItem> catalog_items();

// Model stems the client asks for under "models/" (besides the gear under "models/items/").
inline constexpr std::array<std::string_view, 12> kMobModels = {
    "skeleton", "goblin",        "orc",      "ghoul",       "troll",      "golem",
    "banshee",  "shadowstalker", "minotaur", "deathknight", "frostgiant", "lich"};
inline constexpr std::array<std::string_view, 9> kVendorVariants = {
    "vendor_cloth", "vendor_leather", "vendor_studded", "vendor_chain",  "vendor_splint",
    "vendor_plate", "vendor_shield",  "vendor_cloak",   "vendor_weapons"};

// Terrain texture stems by tile kind 1..11, then the two named directly.
inline constexpr std::array<std::string_view, 11> kTerrainTextures = {
    "grass", "path", "desert", "beach", "wood", "deadgrass", "darkmoss", "crag", "ash", "snow", "crypt"};

// Icons under "textures/items/" that are not the icon of a table item.
inline constexpr std::array<std::string_view, 4> kExtraItemIcons = {"Fist01", "SilverCoin", "CopperCoin",
                                                                    "Campfire"};
inline constexpr std::array<std::string_view, 2> kGuiIcons = {"BackPack", "Chest"};

} // namespace velmora::assetgen
