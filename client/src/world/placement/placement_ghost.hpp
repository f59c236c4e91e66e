#pragma once
// The see-through building that shows where a placement would go, and the line of key help.
#include "proto/records.hpp"
#include "world/placement/placement_math.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>

namespace velmora::client {

inline constexpr float kGhostThickness = 0.08f;
inline constexpr float kGhostLift = 0.15f; // above the ground, clear of the terrain's surface
inline constexpr float kDoorMarkerSide = 0.55f;
inline constexpr float kDoorMarkerHeight = 0.14f;
inline constexpr const char* kPlacementHintText =
    "Left-click: place   R: rotate door   Right-click/Esc: cancel";
inline constexpr float kPlacementHintFontSize = 15.0f;
inline constexpr float kPlacementHintInset = 14.0f; // logical pixels from the window's left and bottom

// Where the ghost's root stands: over the footprint's centre, `ground` being the height there,
// turned a quarter turn about the vertical when `rotated`.
[[nodiscard]] Transform ghost_transform(const GhostSpot& spot, bool rotated, float ground);

// Where the door marker sits on the unturned slab of `kind`: on its front edge, off-centre for the
// tavern, whose door is not in the middle.
[[nodiscard]] glm::vec3 door_marker_position(proto::HouseKind kind);

// Spawns the ghost of `kind` (a slab of the unturned footprint with the door marker as its child),
// both in `material`; returns its root.
[[nodiscard]] Entity spawn_ghost(Commands& commands, Assets<Mesh>& meshes, proto::HouseKind kind,
                                 const Transform& at, const Handle<StandardMaterial>& material);

// Spawns the key help at the window's bottom left; returns it.
[[nodiscard]] Entity spawn_placement_hint(Commands& commands);

} // namespace velmora::client
