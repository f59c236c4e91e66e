#pragma once

#include "world/entities/corpse_components.hpp"
#include "world/entities/mesh_bounds.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

namespace velmora::client {

// How long a freshly killed body takes to tip over, in seconds.
inline constexpr float CORPSE_TUMBLE_SECONDS = 0.45f;

// The tilt of a falling body after `progress` (0 to 1) of its fall, eased out.
[[nodiscard]] float tumble_tilt(float progress);

// Tips falling bodies over, facing their heading; a body that has landed stops falling.
void corpse_tumble_system(Res<Time> time, Query<Entity, CorpseTumble&, const YawTarget&, Transform&> corpses,
                          Commands commands);

// Keeps every corpse's lowest point on the ground under it, once its model has loaded. Parts get
// their box the first time a corpse needs it.
void corpse_ground_system(Query<Transform&, const CorpseGround&, const Children&> corpses,
                          Query<const Children&> hierarchy,
                          Query<const GlobalTransform&, const MeshBounds*, const GltfPrimitiveRef*> parts,
                          Commands commands);

} // namespace velmora::client
