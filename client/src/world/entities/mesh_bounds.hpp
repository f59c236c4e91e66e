#pragma once

#include <velmora/asset/gltf.hpp>

#include <glm/glm.hpp>

#include <optional>

namespace velmora::client {

// The axis-aligned box around a model part in its own space.
struct MeshBounds {
    glm::vec3 centre{0.0f};
    glm::vec3 half_extents{0.0f};
};

// The box around a primitive's vertices; none for a primitive without vertices.
[[nodiscard]] std::optional<MeshBounds> bounds_of(const GltfPrimitive& primitive);

} // namespace velmora::client
