/*
 * Computes the arc's geometry at start-up and stores one handle to it as a resource, so the swings
 * can share a mesh.
 */
#include "effects/swing_arc.hpp"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::client {

Mesh swing_arc_mesh() {
    Mesh mesh;
    const float first = -0.5f * glm::radians(SWING_ARC_DEGREES);
    const float step = glm::radians(SWING_ARC_DEGREES) / static_cast<float>(SWING_ARC_STEPS);
    // The bound is inclusive because 24 segments need 25 edges: i = 0 lies at -60 degrees and i =
    // 24 at +60, giving 50 vertices.
    for (int i = 0; i <= SWING_ARC_STEPS; ++i) {
        const float a = first + step * static_cast<float>(i);
        const glm::vec3 dir{std::cos(a), 0.0f, std::sin(a)};
        mesh.positions.push_back(dir * SWING_ARC_INNER);
        mesh.positions.push_back(dir * SWING_ARC_OUTER);
    }
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh.colors.assign(mesh.positions.size(), glm::vec4(1.0f));
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(SWING_ARC_STEPS) * 6);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(SWING_ARC_STEPS); ++i) {
        // Inner and outer vertices alternate, so segment i starts at vertex 2i; the last segment,
        // 23, uses vertices 46 to 49.
        const std::uint32_t c = 2 * i;
        indices.insert(indices.end(), {c, c + 1, c + 2, c + 1, c + 3, c + 2});
    }
    mesh.indices = std::move(indices);
    return mesh;
}

void init_effects(Commands commands, ResMut<Assets<Mesh>> meshes) {
    commands.insert_resource(SwingMesh{meshes->add(swing_arc_mesh())});
}

} // namespace velmora::client
