/*
 * Reduces a primitive's finite vertex positions to one box, given as centre and half size, in a
 * single pass.
 */
#include "world/entities/mesh_bounds.hpp"

#include <cmath>

namespace velmora::client {

std::optional<MeshBounds> bounds_of(const GltfPrimitive& primitive) {
    bool any = false;
    glm::vec3 low{0.0f};
    glm::vec3 high{0.0f};
    for (const glm::vec3& p : primitive.positions) {
        // A broken vertex must not make the whole box unusable.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            continue;
        }
        // The first finite vertex seeds both corners; otherwise x values from 2 to 6 would give a
        // box reaching back to 0.
        low = any ? glm::min(low, p) : p;
        high = any ? glm::max(high, p) : p;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return MeshBounds{(low + high) * 0.5f, (high - low) * 0.5f};
}

} // namespace velmora::client
