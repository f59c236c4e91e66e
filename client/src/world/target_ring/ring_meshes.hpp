#pragma once

#include <velmora/render/scene3d/mesh.hpp>

#include <cstdint>

namespace velmora::client {

// The target ring's geometry, flat in the XZ plane and facing up, centred on the origin.
inline constexpr std::uint32_t RING_SEGMENTS = 48;
inline constexpr float RING_INNER_RADIUS = 0.91f;
inline constexpr float RING_OUTER_RADIUS = 1.05f;

// The translucent disc: a fan from the centre out to the inner radius.
[[nodiscard]] Mesh ring_disc_mesh();
// The opaque rim: a band between the inner and the outer radius.
[[nodiscard]] Mesh ring_rim_mesh();

} // namespace velmora::client
