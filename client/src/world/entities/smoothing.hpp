#pragma once

#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

namespace velmora::client {

// Farther than this from its target, a model jumps onto it.
inline constexpr float SNAP_DISTANCE = 2.5f;
// At or within this distance a model stays where it is.
inline constexpr float DEAD_ZONE = 1e-4f;
// How fast a heading closes on its target: the blend factor is 1 - e^(-rate * dt).
inline constexpr float TURN_RATE = 12.0f;

// The speed a model of this kind walks at when close to its target: mobs are slower.
[[nodiscard]] float base_speed(EntityIdKind kind);

// One frame's step of a model from `current` toward `target`: it snaps from far away, speeds up
// the farther it is behind (up to 2.5 times its base speed) and never passes the target.
[[nodiscard]] glm::vec3 smooth_position(const glm::vec3& current, const glm::vec3& target, float speed,
                                        float dt);

// The signed turn from heading `from` to heading `to` the short way round, within [-pi, pi].
[[nodiscard]] float heading_difference(float from, float to);

// The heading after one frame of turning from `current` toward `target` with blend factor `k`.
[[nodiscard]] float turn_toward(float current, float target, float k);

// Glides every mirrored model but corpses toward its target place and turns it toward its
// target heading, dropping any tilt.
void lerp_to_target(Res<Time> time,
                    Query<const EntityId&, const RenderTarget&, const YawTarget&, Transform&> models);

} // namespace velmora::client
