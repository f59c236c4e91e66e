/*
 * Computes boxes around points, moves them into world space and tests them against the six planes
 * of a view. A mesh's local box is meant to go through world_bounds() before the test, because
 * planes taken from a view-projection matrix are in world space. The planes are not normalised, so
 * only the sign of a distance means anything.
 */
#include "bounds.hpp"

#include <limits>

namespace velmora::render::scene3d {

Aabb bounds_of(std::span<const glm::vec3> points) {
    // Starts inside out, so the first point sets both corners.
    Aabb box{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& p : points) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

Aabb world_bounds(const Aabb& local, const glm::mat4& model) {
    const glm::vec3 center = (local.min + local.max) * 0.5f;
    const glm::vec3 half = (local.max - local.min) * 0.5f;
    const glm::vec3 world_center = glm::vec3(model * glm::vec4(center, 1.0f));
    // Each world axis reaches as far as the absolute rotated-and-scaled half sizes add up to.
    const glm::mat3 m(model);
    // A box with half sizes 1, 1, 0 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along
    // x.
    const glm::vec3 world_half = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
    return {world_center - world_half, world_center + world_half};
}

Frustum frustum_of(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip x is dot(row0, p) and w is dot(row3, p), so x >= -w becomes dot(row3 + row0, p) >= 0.
    // Depth starts at 0, hence row2 alone.
    return {{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row2, row3 - row2}};
}

bool may_intersect(const Frustum& frustum, const Aabb& box) {
    for (const glm::vec4& plane : frustum.planes) {
        // The corner furthest along the plane's normal decides: outside only if even it is.
        const glm::vec3 corner(plane.x >= 0.0f ? box.max.x : box.min.x,
                               plane.y >= 0.0f ? box.max.y : box.min.y,
                               plane.z >= 0.0f ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(plane), corner) + plane.w < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace velmora::render::scene3d
