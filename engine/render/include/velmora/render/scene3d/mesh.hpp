#pragma once

#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

// A triangle list built on the CPU. Attribute arrays are empty or as long as `positions`;
// missing normals face +Y, missing uvs are 0, missing colours are white.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::variant<std::monostate, std::vector<std::uint16_t>, std::vector<std::uint32_t>> indices;
    // Whether the arrays stay in memory once the renderer holds the mesh on the GPU. Off, the
    // renderer frees them after the upload and draws from its GPU copy: the mesh then reads as
    // empty, cannot be edited and cannot be drawn by another renderer. Meshes that nothing reads
    // after they are made (the world's ground, sea and merged props) turn it off.
    bool keep_on_cpu = true;

    // Why the mesh cannot be drawn (attribute lengths differ, an index is out of range, too
    // many vertices), or nothing when it can.
    [[nodiscard]] std::optional<std::string> problem() const;
    [[nodiscard]] std::size_t index_count() const;
    // Frees the arrays (not only empties them); what the renderer does after the upload.
    void release_arrays();

    [[nodiscard]] static Mesh from_gltf(const GltfPrimitive& primitive);
    // An axis-aligned box centred on the origin, faces pointing outwards.
    [[nodiscard]] static Mesh cuboid(const glm::vec3& size);
    // A square in the XZ plane facing +Y, centred on the origin.
    [[nodiscard]] static Mesh plane(float size);
};

// `mesh` with `keep_on_cpu` off: its arrays are freed once it is on the GPU.
[[nodiscard]] inline Mesh gpu_only(Mesh mesh) {
    mesh.keep_on_cpu = false;
    return mesh;
}

// Draws `mesh` with the entity's material at its `GlobalTransform`.
struct Mesh3d {
    Handle<Mesh> mesh;
};

// Limits that keep a mesh's GPU buffers bounded.
inline constexpr std::size_t max_mesh_vertices = 1u << 22;

} // namespace velmora
