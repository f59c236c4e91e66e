/*
 * Moves mirrored models from their shown pose toward the latest target pose, a little each frame.
 * Position closes in at a speed that grows with the lag, heading by an exponential blend. No state
 * is kept besides the transform, so each step starts from the pose found there.
 */
#include "world/entities/smoothing.hpp"

#include "world/entities/entity_pose.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {
namespace {

constexpr float CATCH_UP_START = 0.5f;
constexpr float CATCH_UP_GAIN = 8.0f;
constexpr float SPEED_CAP = 2.5f;
constexpr float TWO_PI = 6.2831855f;

} // namespace

float base_speed(EntityIdKind kind) {
    return kind == EntityIdKind::Mob ? 1.0f : 6.0f;
}

glm::vec3 smooth_position(const glm::vec3& current, const glm::vec3& target, float speed, float dt) {
    const glm::vec3 to_target = target - current;
    const float distance = glm::length(to_target);
    // A model that is somehow nowhere (not finite) also jumps onto its target.
    if (!(distance <= SNAP_DISTANCE)) {
        return target;
    }
    // Also keeps a zero distance from reaching the division below.
    if (!(distance > DEAD_ZONE)) {
        return current;
    }
    // At speed 6 and 1 unit behind, this gives 6 + 8 * 0.5 = 10; at speed 1 the same gap would
    // give 5 and is capped at 2.5.
    const float catch_up =
        distance > CATCH_UP_START
            ? std::min(SPEED_CAP * speed, speed + CATCH_UP_GAIN * (distance - CATCH_UP_START))
            : speed;
    const float fraction = std::min(catch_up * dt / distance, 1.0f);
    return current + fraction * to_target;
}

// From 3.0 to -3.0 the difference of -6.0 wraps to about 0.28, a small turn onward.
float heading_difference(float from, float to) {
    // A remainder rather than repeated subtraction: a heading of any size wraps in one step.
    return std::remainder(to - from, TWO_PI);
}

float turn_toward(float current, float target, float k) {
    if (!std::isfinite(current)) {
        return target;
    }
    return current + heading_difference(current, target) * k;
}

void lerp_to_target(Res<Time> time,
                    Query<const EntityId&, const RenderTarget&, const YawTarget&, Transform&> models) {
    const float dt = static_cast<float>(time->delta_seconds);
    // Two half-length frames close as much of the gap as one full frame, so turning does not
    // depend on the frame rate.
    const float k = 1.0f - std::exp(-TURN_RATE * dt);
    models.each(
        [&](const EntityId& id, const RenderTarget& target, const YawTarget& yaw, Transform& transform) {
            // Corpses are posed by the corpse systems.
            if (id.kind == EntityIdKind::Corpse) {
                return;
            }
            transform.translation =
                smooth_position(transform.translation, target.position, base_speed(id.kind), dt);
            transform.rotation = yaw_rotation(turn_toward(heading_of(transform.rotation), yaw.yaw, k));
        });
}

} // namespace velmora::client
