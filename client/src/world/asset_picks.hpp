#pragma once

#include "proto/records.hpp"
#include "world/world_assets.hpp"

#include <string_view>

namespace velmora::client {

// A monster kind's model; any value past the last kind gives the skeleton's. Never fails.
[[nodiscard]] Handle<GltfScene> pick_kind_asset(const WorldAssets& assets, proto::MobKind kind);

// A monster kind's walk, attack and idle clips, with the same fallback as `pick_kind_asset`.
[[nodiscard]] const MobClipSet& pick_kind_clips(const WorldAssets& assets, proto::MobKind kind);

// A class's body and clips: exactly "Priest" or "Rogue" give theirs, any other text the
// warrior's. Never fails.
[[nodiscard]] ClassAssets pick_class_assets(const WorldAssets& assets, std::string_view class_name);

// An NPC's model: "timberwick" exactly has its own, a vendor variant's key gives that variant,
// anything else the default vendor. Never fails.
[[nodiscard]] Handle<GltfScene> pick_npc_scene(const WorldAssets& assets, std::string_view npc_id);

// A building's model by kind; a value outside the kinds gives the small house. Never fails.
[[nodiscard]] Handle<GltfScene> pick_house_scene(const WorldAssets& assets, proto::HouseKind kind);

} // namespace velmora::client
