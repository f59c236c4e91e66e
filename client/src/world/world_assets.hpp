#pragma once

#include "proto/records.hpp"

#include <velmora/asset/animation_clip.hpp>
#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace velmora::client {

inline constexpr std::size_t MOB_KIND_COUNT = 12;
inline constexpr std::size_t TILE_KIND_COUNT = 12;

// The six clip slots of an animated body: walk, attack, idle, sit, two-handed attack,
// two-handed idle.
using ClipSet = std::array<Handle<AnimationClip>, 6>;
// A monster's walk, attack and idle clips.
using MobClipSet = std::array<Handle<AnimationClip>, 3>;

// Every model, clip, texture and material of the world and the screens' previews, requested once
// at start-up; the handles keep their assets alive for the whole run.
struct WorldAssets {
    Handle<GltfScene> player_scene;
    Handle<GltfScene> warrior_body, rogue_body, priest_body;
    ClipSet warrior_clips, rogue_clips, priest_clips;
    std::array<Handle<GltfScene>, MOB_KIND_COUNT> mob_scenes;
    Handle<GltfScene> vendor_scene;
    Handle<GltfScene> campfire_scene;
    Handle<GltfScene> house_small_scene, chapel_scene, tavern_scene;
    Handle<GltfScene> timberwick_scene;
    Handle<StandardMaterial> ghost_ok_material;
    Handle<StandardMaterial> ghost_blocked_material;
    Handle<GltfDocument> tree_gltf, rock_gltf;
    Handle<GltfScene> rogue_scene, priest_scene;
    std::array<MobClipSet, MOB_KIND_COUNT> mob_clips;
    // Indexed by the tile kind; entry 0 is the sea bed.
    std::array<Handle<StandardMaterial>, TILE_KIND_COUNT> terrain_materials;
    Handle<CustomMaterial> water_material;
    Handle<StandardMaterial> underlay_material;
    std::map<std::string, Handle<GltfScene>, std::less<>> vendor_scenes;
};

// A character class's body and clips.
struct ClassAssets {
    Handle<GltfScene> scene;
    ClipSet clips;
};

} // namespace velmora::client
