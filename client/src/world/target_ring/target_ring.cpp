/*
 * Keeps one ring on the ground under the current target. Spawning creates a hidden root with two
 * flat meshes and stores their material handles in `RingMats`. The update then turns the target
 * into a tile or an entity, finds its ground point, and moves, shows and recolours that same ring,
 * or hides it when no point is found. Nothing is respawned when the target changes.
 */
#include "world/target_ring/target_ring.hpp"

#include "map/map_queries.hpp"
#include "world/game_entity.hpp"
#include "world/target_ring/ring_meshes.hpp"

#include <velmora/render/scene3d/light.hpp>

#include <cstdint>
#include <limits>

namespace velmora::client {
namespace {

// These are sRGB values and go through `srgb_color` before they reach a material.
const glm::vec3 RED{1.0f, 0.22f, 0.12f};
const glm::vec3 GREEN{0.3f, 0.9f, 0.3f};
const glm::vec3 GOLD{1.0f, 0.78f, 0.2f};
const glm::vec3 BLUE{0.3f, 0.55f, 1.0f};

// Red is only the starting colour, since the update recolours the ring whenever it shows it. Being
// unlit, the ring keeps its colour whatever the scene's light.
StandardMaterial ring_material(float alpha) {
    StandardMaterial material;
    material.base_color = srgb_color(RED.r, RED.g, RED.b, alpha);
    material.alpha_mode = AlphaMode::Blend;
    material.unlit = true;
    return material;
}

// Writes the colour only when it differs, so the renderer uploads the material only then.
void recolour(Assets<StandardMaterial>& materials, const Handle<StandardMaterial>& handle,
              const glm::vec3& srgb, float alpha) {
    const glm::vec4 colour = srgb_color(srgb.r, srgb.g, srgb.b, alpha);
    const StandardMaterial* current = materials.get(handle);
    // The stored colour also came from `srgb_color`, so an unchanged kind and alpha compare
    // exactly equal. A handle without a material is skipped.
    if (current == nullptr || current->base_color == colour) {
        return;
    }
    if (StandardMaterial* material = materials.get_mut(handle)) {
        material->base_color = colour;
    }
}

// The ground point (x, z) of the entity `id`: the first one that mirrors it.
std::optional<glm::vec2> entity_point(const Query<const EntityId&, const Transform&>& entities,
                                      const EntityId& id) {
    std::optional<glm::vec2> point;
    for (auto [entity_id, transform] : entities) {
        if (entity_id == id) {
            point = glm::vec2(transform.translation.x, transform.translation.z);
            break;
        }
    }
    return point;
}

} // namespace

glm::vec3 ring_colour(proto::TargetType kind) {
    switch (kind) {
    case proto::TargetType::Mob:
        return RED;
    case proto::TargetType::Node:
        return GREEN;
    case proto::TargetType::Corpse:
        return GOLD;
    default:
        return BLUE;
    }
}

// At most one member of the result is set. Mob and corpse ids must parse as decimal numbers, while
// character and NPC ids are used as they are; a failed parse leaves the aim empty, which hides the
// ring.
RingAim ring_aim(const CurrentTarget& target) {
    RingAim aim;
    switch (target.kind) {
    case proto::TargetType::Node:
        aim.tile = parse_decimal_tile(target.id);
        break;
    case proto::TargetType::Character:
        aim.entity = EntityId::character(target.id);
        break;
    case proto::TargetType::Npc:
        aim.entity = EntityId::npc(target.id);
        break;
    case proto::TargetType::Mob:
        if (const auto number = parse_decimal_u32(target.id)) {
            aim.entity = EntityId::mob(*number);
        }
        break;
    case proto::TargetType::Corpse:
        if (const auto number = parse_decimal_u32(target.id)) {
            aim.entity = EntityId::corpse(*number);
        }
        break;
    default:
        break;
    }
    return aim;
}

bool is_depleted(const DepletedNodes& depleted, const DecimalTile& tile) {
    // The set holds signed tiles; a number past their range names no tile in it.
    constexpr std::uint32_t most = std::numeric_limits<std::int32_t>::max();
    // This has to come before the casts: 4294967295 would otherwise be looked up as tile -1.
    if (tile.tx > most || tile.ty > most) {
        return false;
    }
    return depleted.tiles.contains({static_cast<std::int32_t>(tile.tx), static_cast<std::int32_t>(tile.ty)});
}

void spawn_target_ring(Commands commands, ResMut<Assets<Mesh>> meshes,
                       ResMut<Assets<StandardMaterial>> materials) {
    // Disc and rim need a material each because their alphas differ. The handles stored in
    // `RingMats` are the ones the children use, so recolouring through the resource changes the
    // visible ring.
    const Handle<StandardMaterial> fill = materials->add(ring_material(RING_FILL_ALPHA));
    const Handle<StandardMaterial> edge = materials->add(ring_material(RING_EDGE_ALPHA));
    commands.insert_resource(RingMats{edge, fill});
    // Only the root's visibility is switched later; the children inherit it, so both parts appear
    // and vanish together.
    auto root = commands.spawn(GameEntity{}, TargetRing{}, Transform{}, Visibility::Hidden);
    root.spawn_child(Mesh3d{meshes->add(ring_disc_mesh())}, MeshMaterial3d{fill}, NotShadowCaster{},
                     Transform{}, Visibility::Inherited);
    root.spawn_child(Mesh3d{meshes->add(ring_rim_mesh())}, MeshMaterial3d{edge}, NotShadowCaster{},
                     Transform{}, Visibility::Inherited);
}

void update_target_ring(ResMut<CurrentTarget> target, Res<DepletedNodes> depleted,
                        Query<const EntityId&, const Transform&> entities,
                        Query<Mut<Transform>, Mut<Visibility>, With<TargetRing>> rings,
                        Opt<Res<RingMats>> mats, ResMut<Assets<StandardMaterial>> materials) {
    auto ring = rings.begin();
    // Without a spawned ring nothing below runs, so a used-up node is not dropped as the target
    // either.
    if (ring == rings.end()) {
        return;
    }
    auto [ring_transform, ring_visibility] = *ring;

    const RingAim aim = ring_aim(target.get());
    std::optional<glm::vec2> point;
    if (aim.tile) {
        // Clearing the target leaves `point` empty, so the ring is hidden in this same frame.
        if (is_depleted(*depleted, *aim.tile)) {
            *target = CurrentTarget{};
        } else {
            // The half moves the point from the tile's corner to its centre: tile (12, 7) gives
            // (12.5, 7.5). The second component is the world's z.
            point = glm::vec2(static_cast<float>(aim.tile->tx + 0.5), static_cast<float>(aim.tile->ty + 0.5));
        }
    } else if (aim.entity) {
        point = entity_point(entities, *aim.entity);
    }
    // All the ways of having nothing to mark meet here: no target, an id that does not parse, a
    // node used up, or an entity that is not mirrored.
    if (!point) {
        ring_visibility.set_if_neq(Visibility::Hidden);
        return;
    }

    // The ground height is sampled at the ring's centre only, and the ring stays level around it.
    ring_transform.set_if_neq(
        Transform::from_xyz(point->x, map::height_at(point->x, point->y) + RING_LIFT, point->y));
    ring_visibility.set_if_neq(Visibility::Inherited);
    // The materials are optional: without them the ring still moves and shows, just without a
    // change of colour.
    if (mats) {
        const glm::vec3 colour = ring_colour(target.get().kind);
        recolour(*materials, (*mats)->edge, colour, RING_EDGE_ALPHA);
        recolour(*materials, (*mats)->fill, colour, RING_FILL_ALPHA);
    }
}

} // namespace velmora::client
