// The flame tube.
#include "world/campfire/fire_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::client {
namespace {

// Checks the mesh built by fire_mesh from a radius and a height: its shape, its per-vertex data
// and its triangles. The tests share one layout, seven rings of twelve vertices stored from the
// base up, so vertex v is step v % 12 of ring v / 12. This helper measures a ring by its first
// vertex, which stands for the whole ring.
float ring_radius(const Mesh& mesh, int ring) {
    const glm::vec3 p = mesh.positions[static_cast<std::size_t>(12 * ring)];
    return std::hypot(p.x, p.z);
}

TEST(FireMesh, TapersFromItsRadiusAtTheBaseToAPointAtItsHeight) {
    const Mesh outer = fire_mesh(0.34f, 1.15f);
    EXPECT_FALSE(outer.problem()) << *outer.problem();
    ASSERT_EQ(outer.positions.size(), 84u);
    ASSERT_EQ(outer.normals.size(), 84u);
    ASSERT_EQ(outer.uvs.size(), 84u);
    EXPECT_NEAR(ring_radius(outer, 0), 0.34f, 1e-6f);
    EXPECT_EQ(outer.positions[0].y, 0.0f);
    // One sixth of the way up, the taper gives 0.880 and the ripple 1.072, so the radius is about
    // 0.321.
    EXPECT_NEAR(ring_radius(outer, 1), 0.34f * std::pow(5.0f / 6.0f, 0.7f) * (1.0f + 0.15f * std::sin(0.5f)),
                1e-6f);
    EXPECT_NEAR(outer.positions[12].y, 1.15f / 6.0f, 1e-6f);
    // The top ring keeps its twelve vertices although they all meet at the tip.
    for (std::size_t i = 72; i < 84; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(outer.positions[i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(outer.positions[i].z, 0.0f, 1e-6f);
        EXPECT_NEAR(outer.positions[i].y, 1.15f, 1e-6f);
    }
    const Mesh inner = fire_mesh(0.2f, 0.65f);
    EXPECT_NEAR(ring_radius(inner, 0), 0.2f, 1e-6f);
    EXPECT_NEAR(inner.positions[83].y, 0.65f, 1e-6f);
}

TEST(FireMesh, GoesRoundEachRingWithOutwardNormalsAndWrappingTextureCoordinates) {
    const Mesh mesh = fire_mesh(0.34f, 1.15f);
    for (const std::size_t v : {0u, 3u, 17u, 44u, 71u}) {
        SCOPED_TRACE(v);
        const float theta = 2.0f * 3.14159265f * static_cast<float>(v % 12) / 12.0f;
        const glm::vec3 p = mesh.positions[v];
        // A point on the axis has no meaningful angle, so the direction is checked only away from
        // it.
        if (std::hypot(p.x, p.z) > 1e-4f) {
            // Passing theta through atan2 brings it into the same range as the measured angle:
            // step 8 is 4.189 and becomes -2.094.
            EXPECT_NEAR(std::atan2(p.z, p.x), std::atan2(std::sin(theta), std::cos(theta)), 1e-4f);
        }
        EXPECT_NEAR(mesh.normals[v].x, std::cos(theta), 1e-5f);
        // The sideways part already has length 1, so with this fixed upward share the stored
        // normal is longer than 1.
        EXPECT_EQ(mesh.normals[v].y, 0.4f);
        EXPECT_NEAR(mesh.normals[v].z, std::sin(theta), 1e-5f);
        EXPECT_FLOAT_EQ(mesh.uvs[v].x, static_cast<float>(v % 12) / 12.0f);
        EXPECT_FLOAT_EQ(mesh.uvs[v].y, static_cast<float>(v / 12) / 6.0f);
    }
}

TEST(FireMesh, JoinsTheRingsBandByBandClosingEachRing) {
    const Mesh mesh = fire_mesh(0.34f, 1.15f);
    const auto* indices = std::get_if<std::vector<std::uint32_t>>(&mesh.indices);
    ASSERT_NE(indices, nullptr);
    // Six bands of twelve quads, each with two triangles: 6 x 12 x 6.
    ASSERT_EQ(indices->size(), 432u);
    struct Case {
        std::uint32_t band, i;
    };
    for (const Case c : {Case{0, 0}, Case{0, 11}, Case{3, 5}, Case{5, 11}}) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << " vertex " << c.i);
        // The modulo closes the ring: band 0, vertex 11 gives a = 11 and b = 0, hence 11, 0, 23,
        // 0, 12, 23.
        const std::uint32_t a = 12 * c.band + c.i, b = 12 * c.band + (c.i + 1) % 12;
        const std::size_t at = 6 * (12 * c.band + c.i);
        const std::vector<std::uint32_t> got(indices->begin() + static_cast<std::ptrdiff_t>(at),
                                             indices->begin() + static_cast<std::ptrdiff_t>(at + 6));
        EXPECT_EQ(got, (std::vector<std::uint32_t>{a, b, a + 12, b, b + 12, a + 12}));
    }
}

} // namespace
} // namespace velmora::client
