#pragma once

#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::client {

// Model names of the monster kinds, indexed by `MobKind`.
inline constexpr std::array<std::string_view, MOB_KIND_COUNT> MOB_MODEL_NAMES{
    "skeleton", "goblin",        "orc",      "ghoul",       "troll",      "golem",
    "banshee",  "shadowstalker", "minotaur", "deathknight", "frostgiant", "lich"};

// Texture names of the tile kinds 1 to 11 (the sea bed, kind 0, uses the beach texture).
inline constexpr std::array<std::string_view, TILE_KIND_COUNT> TILE_TEXTURE_NAMES{
    "beach",     "grass",    "path", "desert", "beach", "wood",
    "deadgrass", "darkmoss", "crag", "ash",    "snow",  "crypt"};

// The NPC models that replace the default vendor for the NPC of the same key.
inline constexpr std::array<std::string_view, 9> VENDOR_VARIANT_NAMES{
    "vendor_cloth", "vendor_leather", "vendor_studded", "vendor_chain",  "vendor_splint",
    "vendor_plate", "vendor_shield",  "vendor_cloak",   "vendor_weapons"};

// Where each clip slot (walk, attack, idle, sit, two-handed attack, two-handed idle) sits in a
// class body's animation list, and where a monster's walk, attack and idle sit in its file.
inline constexpr std::array<std::uint32_t, 6> BODY_CLIP_INDICES{5, 0, 2, 4, 1, 3};
inline constexpr std::array<std::uint32_t, 3> MOB_CLIP_INDICES{2, 0, 1};

// "models/<name>.glb#Scene0".
[[nodiscard]] std::string model_scene_path(std::string_view name);
// "models/<name>.glb#Animation<index>".
[[nodiscard]] std::string model_clip_path(std::string_view name, std::uint32_t index);

// Requests every world model, clip and texture and makes the world's materials. Never fails:
// a missing file leaves its handle failed (the loader logs it) and what uses it does not show.
[[nodiscard]] WorldAssets request_world_assets(AssetServer& server, Assets<StandardMaterial>& materials,
                                               Assets<CustomMaterial>& custom_materials);

// Start-up system: inserts `WorldAssets` for the rest of the run.
void init_world_assets(Commands commands, ResMut<AssetServer> server,
                       ResMut<Assets<StandardMaterial>> materials,
                       ResMut<Assets<CustomMaterial>> custom_materials);

} // namespace velmora::client
