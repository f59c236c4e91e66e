/*
 * Checks mesh data and glTF materials on the CPU, without a renderer. Hand-made and built-in
 * meshes go through problem(), which gives a text for a mesh that must not be drawn and nothing
 * for a usable one. The cuboid's triangles are then compared with its normals, and a glTF material
 * is converted with different alpha modes and sidedness.
 */
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MeshCheck, RefusesMeshesThatWouldReadOutOfBounds) {
    // The base of the cases below: three positions and no normals, uvs or indices, which is valid
    // by itself. Each variant changes one array, so a refusal can come from that change alone.
    const Mesh tri{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {}, {}};
    struct Case {
        const char* name;
        Mesh mesh;
        bool ok;
    };
    Mesh u16 = tri;
    u16.indices = std::vector<std::uint16_t>{0, 1, 2};
    Mesh u32 = tri;
    u32.indices = std::vector<std::uint32_t>{2, 1, 0};
    Mesh bad_index = tri;
    // Three positions allow the indices 0 to 2, so 3 is the first one out of bounds.
    bad_index.indices = std::vector<std::uint32_t>{0, 1, 3};
    Mesh partial = tri;
    partial.indices = std::vector<std::uint16_t>{0, 1};
    Mesh short_normals = tri;
    short_normals.normals = {{0, 0, 1}};
    // Four uvs for three positions: an attribute array is either empty or exactly as long as the
    // positions, so a surplus is refused as well.
    Mesh long_uvs = tri;
    long_uvs.uvs.assign(4, {0, 0});
    const Case cases[] = {
        {"plain triangle", tri, true},
        {"u16 indices", u16, true},
        {"u32 indices", u32, true},
        {"index past the end", bad_index, false},
        {"index count not a multiple of 3", partial, false},
        {"fewer normals than positions", short_normals, false},
        {"more uvs than positions", long_uvs, false},
        {"empty", Mesh{}, false},
        {"cuboid", Mesh::cuboid({1, 2, 3}), true},
        {"plane", Mesh::plane(4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!c.mesh.problem().has_value(), c.ok) << c.mesh.problem().value_or("");
    }
}

TEST(MeshShapes, CuboidFacesWindCounterClockwiseSeenFromOutside) {
    const Mesh box = Mesh::cuboid({2, 2, 2});
    const auto& idx = std::get<std::vector<std::uint16_t>>(box.indices);
    // Six faces of two triangles with three corners each.
    ASSERT_EQ(idx.size(), 36u);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = box.positions[idx[t]];
        const glm::vec3 b = box.positions[idx[t + 1]];
        const glm::vec3 c = box.positions[idx[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise, so a
        // positive dot product with the stored normal means that winding and normal agree.
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, box.normals[idx[t]]), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(a, box.normals[idx[t]]), 0.0f); // the normal points away from the centre
    }
}

// Code that merges a file's meshes itself draws them with the same material the renderer gives
// a file's primitive.
TEST(MaterialFromGltf, CopiesFactorsAlphaAndSidedness) {
    GltfMaterial m;
    m.base_color = {0.2f, 0.4f, 0.6f, 0.5f};
    m.metallic = 0.25f;
    m.roughness = 0.75f;
    m.emissive = {1, 2, 3};
    m.alpha_cutoff = 0.3f;
    m.unlit = true;
    struct Case {
        GltfAlphaMode alpha;
        bool double_sided;
        AlphaMode want_alpha;
        CullMode want_cull;
    };
    const Case cases[] = {{GltfAlphaMode::Opaque, false, AlphaMode::Opaque, CullMode::Back},
                          {GltfAlphaMode::Mask, true, AlphaMode::Mask, CullMode::None},
                          {GltfAlphaMode::Blend, false, AlphaMode::Blend, CullMode::Back}};
    // One source material serves all cases; just its alpha mode and sidedness change, so the other
    // factors must come out the same each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        m.alpha_mode = c.alpha;
        m.double_sided = c.double_sided;
        const StandardMaterial s = standard_material_from_gltf(m);
        EXPECT_EQ(s.base_color, m.base_color);
        EXPECT_EQ(s.metallic, 0.25f);
        EXPECT_EQ(s.perceptual_roughness, 0.75f);
        EXPECT_EQ(s.emissive, glm::vec3(1, 2, 3));
        EXPECT_EQ(s.alpha_cutoff, 0.3f);
        EXPECT_TRUE(s.unlit);
        EXPECT_EQ(s.alpha_mode, c.want_alpha);
        EXPECT_EQ(s.cull, c.want_cull);
    }
}

} // namespace
} // namespace velmora
