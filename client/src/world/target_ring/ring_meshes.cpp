/*
 * Generates the flat disc and rim of the target ring as indexed triangles. Both take their points
 * from the same spokes, so the disc's edge and the rim's inner edge coincide without a gap.
 */
#include "world/target_ring/ring_meshes.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace velmora::client {
namespace {

// The point at `radius` on the spoke `i` of the ring's segments (spoke 48 closes the circle).
glm::vec3 spoke(std::uint32_t i, float radius) {
    // Each step is 360 / 48 = 7.5 degrees, running from +X towards +Z, so spoke 12 lies on +Z.
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / RING_SEGMENTS;
    return {radius * static_cast<float>(std::cos(angle)), 0.0f, radius * static_cast<float>(std::sin(angle))};
}

Mesh facing_up(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices) {
    Mesh mesh;
    // The normals are counted from `positions`, so this must come before the vector is moved away.
    mesh.normals.assign(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh.positions = std::move(positions);
    mesh.indices = std::move(indices);
    return mesh;
}

} // namespace

Mesh ring_disc_mesh() {
    std::vector<glm::vec3> positions{glm::vec3(0.0f)};
    for (std::uint32_t i = 0; i <= RING_SEGMENTS; ++i) {
        positions.push_back(spoke(i, RING_INNER_RADIUS));
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 1; i <= RING_SEGMENTS; ++i) {
        // Vertex 0 is the centre and spoke k is vertex k + 1. Naming i + 1 before i makes the
        // triangle counter-clockwise seen from above, in line with the upward normals.
        indices.insert(indices.end(), {0, i + 1, i});
    }
    return facing_up(std::move(positions), std::move(indices));
}

Mesh ring_rim_mesh() {
    std::vector<glm::vec3> positions;
    for (std::uint32_t n = 0; n <= RING_SEGMENTS; ++n) {
        positions.push_back(spoke(n, RING_INNER_RADIUS));
        positions.push_back(spoke(n, RING_OUTER_RADIUS));
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t n = 0; n < RING_SEGMENTS; ++n) {
        // Each spoke adds an inner and then an outer vertex, so n = 1 starts at 2 and its quad is
        // 2, 4, 3 and 3, 4, 5.
        const std::uint32_t c = 2 * n;
        indices.insert(indices.end(), {c, c + 2, c + 1, c + 1, c + 2, c + 3});
    }
    return facing_up(std::move(positions), std::move(indices));
}

} // namespace velmora::client
