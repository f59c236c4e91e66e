/*
 * Builds what the player sees while placing a house: a thin slab the size of the footprint, a
 * small marker for the door and a line of key help. The slab's mesh and the marker's place are
 * those of the unturned building, and a turn lives only in the root's transform. The marker is a
 * child of the slab, so moving or turning the root carries it along.
 */
#include "world/placement/placement_ghost.hpp"

#include "map/house_footprint.hpp"
#include "world/game_entity.hpp"
#include "world/placement/placing_deed.hpp"

#include <velmora/render/scene3d/light.hpp>
#include <velmora/ui/components.hpp>

#include <numbers>

namespace velmora::client {
namespace {

// Half the marker's height below this is 0.11 - 0.07 = 0.04, which is half the slab's thickness,
// so the marker rests on the slab's top.
constexpr float kDoorMarkerLift = 0.11f;
constexpr float kDoorMarkerInset = 0.35f; // from the front edge to the marker's centre
constexpr float kTavernDoorOffset = 1.5f;

map::Footprint unturned_footprint(proto::HouseKind kind) {
    return map::house_footprint(kind, proto::Facing::Unrotated);
}

} // namespace

Transform ghost_transform(const GhostSpot& spot, bool rotated, float ground) {
    Transform at =
        Transform::from_xyz(static_cast<float>(spot.cx), ground + kGhostLift, static_cast<float>(spot.cz));
    // The quarter turn takes the front edge from +Z to +X. `spot` already holds the centre of the
    // turned footprint, so the position needs no correction.
    if (rotated) {
        at.rotation = glm::angleAxis(std::numbers::pi_v<float> / 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return at;
}

glm::vec3 door_marker_position(proto::HouseKind kind) {
    const float x = kind == proto::HouseKind::Tavern ? kTavernDoorOffset : 0.0f;
    const float depth = static_cast<float>(unturned_footprint(kind).h);
    // For a footprint 4 deep the marker's centre lies at z = 2 - 0.35 = 1.65.
    return {x, kDoorMarkerLift, depth / 2.0f - kDoorMarkerInset};
}

Entity spawn_ghost(Commands& commands, Assets<Mesh>& meshes, proto::HouseKind kind, const Transform& at,
                   const Handle<StandardMaterial>& material) {
    const map::Footprint size = unturned_footprint(kind);
    const glm::vec3 slab(static_cast<float>(size.w), kGhostThickness, static_cast<float>(size.h));
    auto root = commands.spawn(HouseGhost{}, GameEntity{}, Mesh3d{meshes.add(Mesh::cuboid(slab))},
                               MeshMaterial3d{material}, NotShadowCaster{}, at, Visibility::Inherited);
    const glm::vec3 marker(kDoorMarkerSide, kDoorMarkerHeight, kDoorMarkerSide);
    root.spawn_child(Mesh3d{meshes.add(Mesh::cuboid(marker))}, MeshMaterial3d{material}, NotShadowCaster{},
                     Transform{door_marker_position(kind)}, Visibility::Inherited);
    return root.id();
}

Entity spawn_placement_hint(Commands& commands) {
    const ui::Color colour = ui::Color::rgba(1.0f, 1.0f, 1.0f, 0.85f);
    return commands
        .spawn(PlacementHint{}, GameEntity{},
               ui::Node{.position = ui::PositionType::Absolute,
                        .left = ui::px(kPlacementHintInset),
                        .bottom = ui::px(kPlacementHintInset)},
               ui::Text{kPlacementHintText, kPlacementHintFontSize, colour})
        .id();
}

} // namespace velmora::client
