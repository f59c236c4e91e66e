#pragma once
// Boxes around meshes and the test of a box against a view volume, used to leave out draws that
// cannot reach any pixel of a view (or texel of the shadow map).

#include <glm/glm.hpp>

#include <array>
#include <span>

namespace velmora::render::scene3d {

// An axis-aligned box; `min` > `max` on some axis means empty.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// The smallest box holding every point; an empty box for no points.
[[nodiscard]] Aabb bounds_of(std::span<const glm::vec3> points);

// A box in world space that holds `local` placed by `model` (larger than the tightest one when
// `model` rotates).
[[nodiscard]] Aabb world_bounds(const Aabb& local, const glm::mat4& model);

// The volume that a view's projection maps into Vulkan's clip space (-w..w in x and y, 0..w in
// depth), as six planes whose positive side is inside.
struct Frustum {
    std::array<glm::vec4, 6> planes{};
};
[[nodiscard]] Frustum frustum_of(const glm::mat4& view_proj);

// False only when the box lies wholly outside one of the planes, so that a box that may show is
// never left out; a box with a non-finite corner is kept.
[[nodiscard]] bool may_intersect(const Frustum& frustum, const Aabb& box);

} // namespace velmora::render::scene3d
