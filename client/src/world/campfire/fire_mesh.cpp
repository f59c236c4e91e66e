/*
 * Builds the flame tube in two passes: rings of vertices from the bottom to the tip, then
 * triangles that join neighbouring rings. The index pass relies on the vertex order of the first,
 * where vertex i of ring j is number 12 * j + i.
 */
#include "world/campfire/fire_mesh.hpp"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::client {

Mesh fire_mesh(float radius, float height) {
    Mesh mesh;
    const float tau = glm::two_pi<float>();
    for (int j = 0; j < FIRE_RINGS; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(FIRE_RINGS - 1);
        // The ring is the full radius at t = 0, about 0.71 of it at t = 0.5, and 0 at t = 1, where
        // the whole last ring meets in one point.
        const float ring = radius * std::pow(1.0f - t, 0.7f) * (1.0f + 0.15f * std::sin(3.0f * t));
        for (int i = 0; i < FIRE_RING_VERTICES; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(FIRE_RING_VERTICES);
            const float theta = tau * u;
            mesh.positions.emplace_back(ring * std::cos(theta), height * t, ring * std::sin(theta));
            mesh.normals.emplace_back(std::cos(theta), 0.4f, std::sin(theta));
            mesh.uvs.emplace_back(u, t);
        }
    }
    std::vector<std::uint32_t> indices;
    constexpr auto n_ring = static_cast<std::uint32_t>(FIRE_RING_VERTICES);
    indices.reserve(static_cast<std::size_t>(FIRE_RINGS - 1) * n_ring * 6);
    // Stops one ring early because each pass joins ring j to ring j + 1: 7 rings give 6 bands.
    for (std::uint32_t j = 0; j + 1 < static_cast<std::uint32_t>(FIRE_RINGS); ++j) {
        for (std::uint32_t i = 0; i < n_ring; ++i) {
            const std::uint32_t a = n_ring * j + i;
            // The modulo closes the tube: in the bottom ring, i = 11 pairs vertex 11 with vertex
            // 0.
            const std::uint32_t b = n_ring * j + (i + 1) % n_ring;
            indices.insert(indices.end(), {a, b, a + n_ring, b, b + n_ring, a + n_ring});
        }
    }
    mesh.indices = std::move(indices);
    return mesh;
}

} // namespace velmora::client
