#include <velmora/render/scene3d/mesh.hpp>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MeshCheck, RefusesMeshesThatWouldReadOutOfBounds) {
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
    bad_index.indices = std::vector<std::uint32_t>{0, 1, 3};
    Mesh partial = tri;
    partial.indices = std::vector<std::uint16_t>{0, 1};
    Mesh short_normals = tri;
    short_normals.normals = {{0, 0, 1}};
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
    ASSERT_EQ(idx.size(), 36u);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = box.positions[idx[t]];
        const glm::vec3 b = box.positions[idx[t + 1]];
        const glm::vec3 c = box.positions[idx[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, box.normals[idx[t]]), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(glm::dot(a, box.normals[idx[t]]), 0.0f); // the normal points away from the centre
    }
}

} // namespace
} // namespace velmora
