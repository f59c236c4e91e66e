/*
 * Appends an axis-aligned box to a mesh that may already hold geometry. Each of the six faces
 * brings its own four corners, since corners shared between faces could carry only one normal; a
 * box therefore adds 24 vertices and 36 indices.
 */
#include "world/terrain/box_face_uvs.hpp"
#include "world/terrain/mesh_indices.hpp"
#include "world/terrain/terrain_mesh.hpp"

#include <array>

namespace velmora::client {
namespace {

struct BoxFace {
    glm::vec3 normal;
    std::array<glm::vec3, 4> corners; // counter-clockwise seen from outside
    Axis u, v;
};

} // namespace

void push_box(Mesh& mesh, const glm::vec3& min_corner, const glm::vec3& max_corner) {
    const float x0 = min_corner.x, y0 = min_corner.y, z0 = min_corner.z;
    const float x1 = max_corner.x, y1 = max_corner.y, z1 = max_corner.z;
    const std::array<BoxFace, 6> faces{{
        {{0, 1, 0}, {{{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}}, Axis::X, Axis::Z},
        {{0, -1, 0}, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}}, Axis::X, Axis::Z},
        {{0, 0, 1}, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}}, Axis::X, Axis::Y},
        {{0, 0, -1}, {{{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}}, Axis::X, Axis::Y},
        {{1, 0, 0}, {{{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}}, Axis::Z, Axis::Y},
        {{-1, 0, 0}, {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}}, Axis::Z, Axis::Y},
    }};
    // Taken before any corner goes in: on a mesh without indices this call numbers the vertices
    // present, and the new ones must not be among them.
    std::vector<std::uint32_t>& indices = indices32(mesh);
    for (const BoxFace& face : faces) {
        // First vertex of this face: with c = 8 the two triangles are 8, 9, 10 and 8, 10, 11.
        const auto c = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), face.corners.begin(), face.corners.end());
        mesh.normals.insert(mesh.normals.end(), 4, face.normal);
        box_face_uvs(mesh.uvs, face.corners, face.u, face.v);
        indices.insert(indices.end(), {c, c + 1, c + 2, c, c + 2, c + 3});
    }
}

} // namespace velmora::client
