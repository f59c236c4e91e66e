/*
 * Chooses models and clips from the loaded world assets by kind or by name. Every choice ends in a
 * default, so callers need no error path for unknown values.
 */
#include "world/asset_picks.hpp"

#include <cstddef>

namespace velmora::client {
namespace {

// Index of a kind in the per-kind tables; unknown values fall back to the first kind.
std::size_t kind_index(proto::MobKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // The index is unsigned, so one upper bound covers every bad value; a kind equal to
    // `MOB_KIND_COUNT` gives index 0 instead of reading past the tables.
    return index < MOB_KIND_COUNT ? index : 0;
}

} // namespace

Handle<GltfScene> pick_kind_asset(const WorldAssets& assets, proto::MobKind kind) {
    return assets.mob_scenes[kind_index(kind)];
}

// The result refers into `assets` and must not outlive it.
const MobClipSet& pick_kind_clips(const WorldAssets& assets, proto::MobKind kind) {
    return assets.mob_clips[kind_index(kind)];
}

ClassAssets pick_class_assets(const WorldAssets& assets, std::string_view class_name) {
    // The comparison is case-sensitive: "priest" falls through to the warrior.
    if (class_name == "Priest") {
        return {assets.priest_body, assets.priest_clips};
    }
    if (class_name == "Rogue") {
        return {assets.rogue_body, assets.rogue_clips};
    }
    return {assets.warrior_body, assets.warrior_clips};
}

Handle<GltfScene> pick_npc_scene(const WorldAssets& assets, std::string_view npc_id) {
    // Tested before the vendor map, so an entry with this key there would have no effect.
    if (npc_id == "timberwick") {
        return assets.timberwick_scene;
    }
    if (const auto it = assets.vendor_scenes.find(npc_id); it != assets.vendor_scenes.end()) {
        return it->second;
    }
    return assets.vendor_scene;
}

Handle<GltfScene> pick_house_scene(const WorldAssets& assets, proto::HouseKind kind) {
    switch (kind) {
    case proto::HouseKind::Chapel:
        return assets.chapel_scene;
    case proto::HouseKind::Tavern:
        return assets.tavern_scene;
    case proto::HouseKind::House:
    default:
        return assets.house_small_scene;
    }
}

} // namespace velmora::client
