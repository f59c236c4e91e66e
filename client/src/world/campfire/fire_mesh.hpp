#pragma once

#include <velmora/render/scene3d/mesh.hpp>

namespace velmora::client {

inline constexpr int FIRE_RINGS = 7;
inline constexpr int FIRE_RING_VERTICES = 12;

// A flame: a tube of rings that bulges a little and narrows to a point at `height`, open at the
// bottom. Texture v runs from 0 at the bottom to 1 at the tip, u once around. The triangles face
// inwards; the fire material draws both sides.
[[nodiscard]] Mesh fire_mesh(float radius, float height);

} // namespace velmora::client
