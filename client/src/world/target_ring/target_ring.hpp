#pragma once

#include "state/state.hpp"
#include "world/decimal_id.hpp"
#include "world/entity_id.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <optional>

namespace velmora::client {

// Marks the root of the ring that lies under the player's target.
struct TargetRing {};

// The ring's two materials, recoloured by the kind of target.
struct RingMats {
    Handle<StandardMaterial> edge; // the opaque rim
    Handle<StandardMaterial> fill; // the translucent disc
};

inline constexpr float RING_EDGE_ALPHA = 1.0f;
inline constexpr float RING_FILL_ALPHA = 0.4f;
// The ring floats this far above the ground, clear of the terrain's own surface.
inline constexpr float RING_LIFT = 0.12f;

// The ring's sRGB colour for a kind of target: red for mobs, green for resource nodes, gold for
// corpses, blue for everything else.
[[nodiscard]] glm::vec3 ring_colour(proto::TargetType kind);

// What the ring is to lie under: a resource node's tile or a mirrored entity. Both empty when the
// target is none, of an unknown kind, or its id does not parse.
struct RingAim {
    std::optional<DecimalTile> tile;
    std::optional<EntityId> entity;
};
[[nodiscard]] RingAim ring_aim(const CurrentTarget& target);

// Whether the resource node on `tile` is used up.
[[nodiscard]] bool is_depleted(const DepletedNodes& depleted, const DecimalTile& tile);

// On entering the game: the ring's materials and a hidden ring with its disc and rim.
void spawn_target_ring(Commands commands, ResMut<Assets<Mesh>> meshes,
                       ResMut<Assets<StandardMaterial>> materials);

// Each frame: puts the ring under the target and colours it, or hides it when there is no target
// to be found. A resource-node target whose node is used up stops being the target.
void update_target_ring(ResMut<CurrentTarget> target, Res<DepletedNodes> depleted,
                        Query<const EntityId&, const Transform&> entities,
                        Query<Mut<Transform>, Mut<Visibility>, With<TargetRing>> rings,
                        Opt<Res<RingMats>> mats, ResMut<Assets<StandardMaterial>> materials);

} // namespace velmora::client
