#pragma once

#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/mesh.hpp>

namespace velmora::client {

// Spawns the ground of the Game state: every chunk mesh of every tile kind (no paved tiles yet),
// then the sea surface's chunks, then the underlay's pieces, each a `GameEntity` with an identity transform.
void spawn_static_terrain(Commands& commands, Assets<Mesh>& meshes, const WorldAssets& assets);

} // namespace velmora::client
