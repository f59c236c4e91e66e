#include "terrain_test_helpers.hpp"

#include "world/terrain/bridge_railings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace velmora::client {
namespace {

using map::TileKind;
using test::chunk_of;
using test::indices_of;
using test::quad_of;

constexpr std::size_t kBoxVertices = 24;
constexpr std::size_t kRailingVertices = 3 * kBoxVertices; // two posts and a rail

struct Box {
    glm::vec3 lo, hi;
};

Box box_at(const Mesh& mesh, std::size_t first) {
    Box box{mesh.positions[first], mesh.positions[first]};
    for (std::size_t i = first; i < first + kBoxVertices; ++i) {
        box.lo = glm::min(box.lo, mesh.positions[i]);
        box.hi = glm::max(box.hi, mesh.positions[i]);
    }
    return box;
}

void expect_box(const Box& got, const Box& want) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(got.lo[a], want.lo[a], 1e-4f) << "min axis " << a;
        EXPECT_NEAR(got.hi[a], want.hi[a], 1e-4f) << "max axis " << a;
    }
}

// The railing of an edge from corner a to corner b: posts at a third and two thirds of the way,
// 0.08 wide, from just below the deck to the rail's top, 0.52 above the higher corner; the rail
// 0.1 high and 0.07 thick.
std::array<Box, 3> railing_boxes(glm::vec2 a, glm::vec2 b) {
    const float ha = map::vertex_height(int(a.x), int(a.y)), hb = map::vertex_height(int(b.x), int(b.y));
    const float top = std::max(ha, hb) + 0.52f;
    std::array<Box, 3> boxes{};
    for (int i = 0; i < 2; ++i) {
        const float t = (i + 1) / 3.0f;
        const glm::vec2 p = a + (b - a) * t;
        const float hp = ha + (hb - ha) * t;
        boxes[i] = {{p.x - 0.04f, hp - 0.04f, p.y - 0.04f}, {p.x + 0.04f, top, p.y + 0.04f}};
    }
    const bool along_x = a.y == b.y;
    boxes[2] = {
        {std::min(a.x, b.x) - (along_x ? 0 : 0.035f), top - 0.1f,
         std::min(a.y, b.y) - (along_x ? 0.035f : 0)},
        {std::max(a.x, b.x) + (along_x ? 0 : 0.035f), top, std::max(a.y, b.y) + (along_x ? 0.035f : 0)}};
    return boxes;
}

// Each bridge tile's quad is followed by the railings of its edges that face water, in the order
// north, east, south, west.
TEST(BridgeRailings, FollowEveryDeckEdgeThatFacesWater) {
    struct Case {
        std::int32_t x, z;
        std::vector<std::pair<glm::vec2, glm::vec2>> edges; // corners A, B of each railed edge
    };
    const Case cases[] = {
        {42, 475, {{{42, 475}, {42, 476}}}}, // west side of a bridge along z
        {43, 480, {{{44, 480}, {44, 481}}}}, // east side
        {60, 496, {{{60, 496}, {61, 496}}}}, // north side of the road's bridge
        {60, 497, {{{60, 498}, {61, 498}}}}, // south side
        {42, 477, {{{42, 477}, {42, 478}}}}, // mid-deck: one railing only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << "," << c.z);
        ASSERT_EQ(map::tile_kind(c.x, c.z), TileKind::Wood);
        const auto mesh = terrain_chunk_mesh(chunk_of(c.x), chunk_of(c.z), TileKind::Wood, {});
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(mesh->problem());
        const auto b = quad_of(*mesh, c.x, c.z);
        ASSERT_TRUE(b);
        std::size_t at = *b + 4;
        for (const auto& [a, e] : c.edges) {
            for (const Box& want : railing_boxes(a, e)) {
                ASSERT_LE(at + kBoxVertices, mesh->positions.size());
                expect_box(box_at(*mesh, at), want);
                at += kBoxVertices;
            }
        }
        // The next tile's quad (or the end of the mesh) follows the railings.
        EXPECT_TRUE(at == mesh->positions.size() ||
                    quad_of(*mesh, int(mesh->positions[at].x), int(mesh->positions[at].z)) == at);
    }
}

// Off the map is open water: a deck there gets railings on every side, even beyond the 32-bit
// tile range.
TEST(BridgeRailings, NeighboursOffTheMapCountAsWater) {
    struct Case {
        std::int64_t x, z;
        std::size_t railings;
    };
    constexpr std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {100, 400, 0},                // inland grass all round
        {map::kMapWidth - 1, 200, 4}, // east neighbour off the map
        {max32, max32, 4},            // every neighbour beyond the 32-bit range
        {-max32 - 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << "," << c.z);
        Mesh mesh;
        push_bridge_railings(mesh, c.x, c.z);
        EXPECT_EQ(mesh.positions.size(), c.railings * kRailingVertices);
        EXPECT_EQ(indices_of(mesh).size(), c.railings * 3 * 36);
    }
}

} // namespace
} // namespace velmora::client
