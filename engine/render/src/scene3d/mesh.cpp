/*
 * Checks, measures and builds triangle meshes held as parallel CPU arrays: positions, optional
 * attributes and a variant of 16-bit, 32-bit or no indices. Meshes come from a glTF primitive or
 * from the cuboid and plane builders, and the check tells whether one may be uploaded. After
 * upload the arrays can be released, which leaves a mesh that counts nothing and no longer passes
 * the check.
 */
#include <velmora/render/scene3d/mesh.hpp>

namespace velmora {

std::optional<std::string> Mesh::problem() const {
    const std::size_t n = positions.size();
    if (n == 0) {
        return "no vertices";
    }
    if (n > max_mesh_vertices) {
        return "too many vertices";
    }
    // Normals, uvs and colours may be missing, but one that is present needs an entry for each
    // position.
    if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n) ||
        (!colors.empty() && colors.size() != n)) {
        return "attribute lengths differ";
    }
    const auto check = [n](const auto& list) -> std::optional<std::string> {
        if (list.size() % 3 != 0 || list.size() > 3 * max_mesh_vertices) {
            return "index count is not a whole number of triangles";
        }
        // With 4 vertices, 3 is the highest index allowed.
        for (const auto i : list) {
            if (i >= n) {
                return "index out of range";
            }
        }
        return std::nullopt;
    };
    if (const auto* u16 = std::get_if<std::vector<std::uint16_t>>(&indices)) {
        return check(*u16);
    }
    if (const auto* u32 = std::get_if<std::vector<std::uint32_t>>(&indices)) {
        return check(*u32);
    }
    if (n % 3 != 0) {
        return "vertex count is not a whole number of triangles";
    }
    return std::nullopt;
}

std::size_t Mesh::index_count() const {
    if (const auto* u16 = std::get_if<std::vector<std::uint16_t>>(&indices)) {
        return u16->size();
    }
    if (const auto* u32 = std::get_if<std::vector<std::uint32_t>>(&indices)) {
        return u32->size();
    }
    return positions.size();
}

void Mesh::release_arrays() {
    // Assigning fresh vectors gives the memory back; `= {}` would only clear them.
    positions = decltype(positions)();
    normals = decltype(normals)();
    uvs = decltype(uvs)();
    colors = decltype(colors)();
    indices = decltype(indices)();
}

Mesh Mesh::from_gltf(const GltfPrimitive& p) {
    Mesh m;
    m.positions = p.positions;
    m.normals = p.normals;
    m.uvs = p.uvs;
    m.colors = p.colors;
    // An empty list is not stored, as it would make an indexed mesh with zero indices.
    if (!p.indices.empty()) {
        m.indices = p.indices;
    }
    return m;
}

Mesh Mesh::cuboid(const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    Mesh m;
    std::vector<std::uint16_t> idx;
    // Each face: normal, and two axes spanning it so that (u x v) = normal (counter-clockwise).
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) * n.y : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        // Faces share no vertices, since each corner carries its face's normal; the second face
        // starts at 4.
        const auto base = static_cast<std::uint16_t>(m.positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            // For size (2, 4, 6) the first corner of the +X face is (1, 1, -1) * (1, 2, 3) = (1,
            // 2, -3).
            m.positions.push_back((n + u * c.x + v * c.y) * h);
            m.normals.push_back(n);
            m.uvs.emplace_back((c.x + 1) * 0.5f, (1 - c.y) * 0.5f);
        }
        for (const std::uint16_t i : {0, 1, 2, 0, 2, 3}) {
            idx.push_back(static_cast<std::uint16_t>(base + i));
        }
    }
    m.indices = std::move(idx);
    return m;
}

Mesh Mesh::plane(float size) {
    const float h = size * 0.5f;
    Mesh m;
    // Corners in this order wind counter-clockwise seen from above, matching the +Y normal.
    m.positions = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    m.normals.assign(4, {0, 1, 0});
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

} // namespace velmora
