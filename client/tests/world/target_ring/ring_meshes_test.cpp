// The ring's disc and rim: their vertices, their triangles, and that both face up.
#include "world/target_ring/ring_meshes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::client {
namespace {

void expect_near(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Every triangle, wound counter-clockwise seen from above, so that culling keeps it.
void expect_faces_up(const Mesh& mesh) {
    ASSERT_FALSE(mesh.problem().has_value()) << *mesh.problem();
    const auto* indices = std::get_if<std::vector<std::uint32_t>>(&mesh.indices);
    ASSERT_NE(indices, nullptr) << "32-bit indices";
    // Stepping by three while t + 2 is in range keeps every read inside the index list, even if
    // its length were not a multiple of three.
    for (std::size_t t = 0; t + 2 < indices->size(); t += 3) {
        const glm::vec3 a = mesh.positions[(*indices)[t]];
        const glm::vec3 b = mesh.positions[(*indices)[t + 1]];
        const glm::vec3 c = mesh.positions[(*indices)[t + 2]];
        // For the disc's first triangle 0, 2, 1 the cross product's y is 0.91² × sin 7.5°, about
        // 0.108. Swapping two corners would make it negative, and a triangle squashed to a line
        // would give 0, so the bound catches both.
        const glm::vec3 normal = glm::cross(b - a, c - a);
        EXPECT_GT(normal.y, 1e-4f) << "triangle " << t / 3;
    }
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (const glm::vec3& n : mesh.normals) {
        EXPECT_EQ(n, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    EXPECT_TRUE(mesh.uvs.empty());
    EXPECT_TRUE(mesh.colors.empty());
}

TEST(RingMeshes, TheDiscFansFromTheCentreToTheInnerRadius) {
    const Mesh disc = ring_disc_mesh();
    // One centre vertex plus 49 around the edge, for 48 segments of 7.5 degrees. The last edge
    // vertex repeats the first to close the circle.
    ASSERT_EQ(disc.positions.size(), 50u);
    ASSERT_EQ(disc.index_count(), 48u * 3u);
    expect_near(disc.positions[0], {0.0f, 0.0f, 0.0f});
    expect_near(disc.positions[1], {0.91f, 0.0f, 0.0f});
    // Index 13 is 12 steps after index 1, and 12 of 48 steps make 90 degrees, so the vertices run
    // from +x towards +z.
    expect_near(disc.positions[13], {0.0f, 0.0f, 0.91f}); // a quarter turn on
    expect_near(disc.positions[25], {-0.91f, 0.0f, 0.0f});
    expect_near(disc.positions[49], disc.positions[1]);
    const auto& indices = std::get<std::vector<std::uint32_t>>(disc.indices);
    // Going from +x to +z is clockwise seen from above, so each triangle names the later edge
    // vertex first. The order 0, 1, 2 would face down.
    EXPECT_EQ((std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ((std::vector<std::uint32_t>(indices.end() - 3, indices.end())),
              (std::vector<std::uint32_t>{0, 49, 48}));
    expect_faces_up(disc);
}

TEST(RingMeshes, TheRimIsABandFromTheInnerToTheOuterRadius) {
    const Mesh rim = ring_rim_mesh();
    // 49 pairs of vertices, inner at even indices and outer at odd ones, bound 48 quads of two
    // triangles each.
    ASSERT_EQ(rim.positions.size(), 98u);
    ASSERT_EQ(rim.index_count(), 96u * 3u);
    for (std::size_t n = 0; n <= 48; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(glm::length(rim.positions[2 * n]), 0.91f, 1e-5f);
        EXPECT_NEAR(glm::length(rim.positions[2 * n + 1]), 1.05f, 1e-5f);
        EXPECT_FLOAT_EQ(rim.positions[2 * n].y, 0.0f);
    }
    expect_near(rim.positions[1], {1.05f, 0.0f, 0.0f});
    expect_near(rim.positions[96], rim.positions[0]);
    const auto& indices = std::get<std::vector<std::uint32_t>>(rim.indices);
    EXPECT_EQ((std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
    // The last quad joins pair 47 (94, 95) to pair 48 (96, 97), which lies on the first pair, so
    // no index wraps back to 0.
    EXPECT_EQ((std::vector<std::uint32_t>(indices.end() - 6, indices.end())),
              (std::vector<std::uint32_t>{94, 96, 95, 95, 96, 97}));
    expect_faces_up(rim);
}

} // namespace
} // namespace velmora::client
