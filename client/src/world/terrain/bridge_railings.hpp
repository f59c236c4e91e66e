#pragma once

#include <velmora/render/scene3d/mesh.hpp>

#include <cstdint>

namespace velmora::client {

// Appends the railings of bridge tile (x, z): two posts and a rail on each edge (north, east,
// south, west) whose neighbour tile is water; off-map neighbours count as water.
void push_bridge_railings(Mesh& mesh, std::int64_t x, std::int64_t z);

} // namespace velmora::client
