/*
 * Poses dead bodies in two independent passes over their transforms. The first advances a fall
 * timer, writes the rotation it implies and drops the timer component at the end, so a landed body
 * leaves that query. The second walks the model's part tree, finds the lowest box corner in world
 * space and shifts the root vertically onto the stored ground height.
 */
#include "world/entities/corpse_systems.hpp"

#include "world/entities/entity_pose.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace velmora::client {
namespace {

// The lowest world height of a box mapped through `global`.
float lowest_corner(const MeshBounds& box, const GlobalTransform& global) {
    float lowest = std::numeric_limits<float>::max();
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the counter choose the side on x, y and z: corner 5 (binary 101)
        // gives (+1, -1, +1). Which corner ends up lowest depends on the rotation, so all eight
        // are tried.
        const glm::vec3 sign{(corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                             (corner & 4) != 0 ? 1.0f : -1.0f};
        lowest = std::min(lowest, global.transform_point(box.centre + sign * box.half_extents).y);
    }
    return lowest;
}

} // namespace

float tumble_tilt(float progress) {
    // Cubic ease-out: at progress 0.5, rest is 0.5 and eased is 0.875, so the body is already
    // about 79 degrees over.
    const float rest = 1.0f - progress;
    const float eased = 1.0f - rest * rest * rest;
    return eased * CORPSE_TILT;
}

void corpse_tumble_system(Res<Time> time, Query<Entity, CorpseTumble&, const YawTarget&, Transform&> corpses,
                          Commands commands) {
    const float dt = static_cast<float>(time->delta_seconds);
    corpses.each([&](Entity e, CorpseTumble& tumble, const YawTarget& yaw, Transform& transform) {
        // The clamp ends the fall exactly at 1, so a long frame cannot tilt the body past
        // CORPSE_TILT.
        tumble.progress = std::min(tumble.progress + dt / CORPSE_TUMBLE_SECONDS, 1.0f);
        transform.rotation = yaw_tilt_rotation(yaw.yaw, tumble_tilt(tumble.progress));
        if (tumble.progress >= 1.0f) {
            commands.entity(e).remove<CorpseTumble>();
        }
    });
}

void corpse_ground_system(Query<Transform&, const CorpseGround&, const Children&> corpses,
                          Query<const Children&> hierarchy,
                          Query<const GlobalTransform&, const MeshBounds*, const GltfPrimitiveRef*> parts,
                          Commands commands) {
    std::vector<Entity> stack;
    corpses.each([&](Transform& transform, const CorpseGround& ground, const Children& children) {
        float lowest = std::numeric_limits<float>::max();
        stack.assign(children.entities.begin(), children.entities.end());
        while (!stack.empty()) {
            const Entity part = stack.back();
            stack.pop_back();
            if (const auto kids = hierarchy.get(part)) {
                const Children& below = std::get<0>(*kids);
                stack.insert(stack.end(), below.entities.begin(), below.entities.end());
            }
            const auto items = parts.get(part);
            if (!items) {
                continue;
            }
            const auto [global, bounds, primitive] = *items;
            std::optional<MeshBounds> box;
            if (bounds != nullptr) {
                box = *bounds;
            } else if (primitive != nullptr) {
                box = bounds_of(primitive->get());
                if (box) {
                    // Stored for later frames, which then skip the vertex scan; this frame uses
                    // the local copy.
                    commands.entity(part).insert(MeshBounds{*box});
                }
            }
            if (box) {
                lowest = std::min(lowest, lowest_corner(*box, global));
            }
        }
        // Nothing loaded yet: leave the body where it is.
        if (lowest < std::numeric_limits<float>::max()) {
            // A lowest corner at 1.5 over ground at 2.0 moves the body up by 0.5.
            transform.translation.y += ground.ground_y - lowest;
        }
    });
}

} // namespace velmora::client
