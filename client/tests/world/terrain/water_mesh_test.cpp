#include "terrain_test_helpers.hpp"

#include "world/terrain/water.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace velmora::client {
namespace {

using test::indices_of;
using Cell = std::pair<std::int32_t, std::int32_t>;

// The cells of the mesh, by their first corner; each cell is four vertices.
std::set<Cell> cells_of(const Mesh& mesh) {
    std::set<Cell> cells;
    for (std::size_t b = 0; b < mesh.positions.size(); b += 4) {
        cells.emplace(static_cast<std::int32_t>(mesh.positions[b].x),
                      static_cast<std::int32_t>(mesh.positions[b].z));
    }
    return cells;
}

std::size_t low_vertices(std::int32_t x, std::int32_t z) {
    std::size_t low = 0;
    for (std::int32_t dz = 0; dz <= 2; ++dz)
        for (std::int32_t dx = 0; dx <= 2; ++dx)
            low += map::vertex_height(x + dx, z + dz) < 0.02f ? 1 : 0;
    return low;
}

class WaterMesh : public testing::Test {
  protected:
    static void SetUpTestSuite() { mesh = new Mesh(water_mesh()); }
    static void TearDownTestSuite() {
        delete mesh;
        mesh = nullptr;
    }
    static Mesh* mesh;
};
Mesh* WaterMesh::mesh = nullptr;

TEST_F(WaterMesh, CellsAreTwoByTwoQuadsAtSeaLevelFacingUp) {
    EXPECT_FALSE(mesh->problem());
    const auto& idx = indices_of(*mesh);
    ASSERT_EQ(mesh->positions.size() % 4, 0u);
    ASSERT_EQ(idx.size(), mesh->positions.size() / 4 * 6);
    EXPECT_EQ(mesh->normals, std::vector<glm::vec3>(mesh->positions.size(), {0, 1, 0}));
    // The first cell is the corner beyond the map at (-12, -12).
    const std::vector<glm::vec3> first(mesh->positions.begin(), mesh->positions.begin() + 4);
    EXPECT_EQ(first, (std::vector<glm::vec3>{{-12, 0, -12}, {-10, 0, -12}, {-10, 0, -10}, {-12, 0, -10}}));
    const float s = 0.14285715f;
    EXPECT_EQ(mesh->uvs[0], glm::vec2(-12 * s, -12 * s));
    EXPECT_EQ(mesh->uvs[2], glm::vec2(-10 * s, -10 * s));
    for (std::size_t b = 0; b < mesh->positions.size(); b += 4) {
        const std::uint32_t u = static_cast<std::uint32_t>(b);
        ASSERT_EQ(std::vector<std::uint32_t>(idx.begin() + b / 4 * 6, idx.begin() + b / 4 * 6 + 6),
                  (std::vector<std::uint32_t>{u, u + 2, u + 1, u, u + 3, u + 2}));
        const glm::vec3 p = mesh->positions[b];
        ASSERT_EQ(mesh->positions[b + 2], p + glm::vec3(2, 0, 2));
        ASSERT_EQ(mesh->uvs[b + 3], glm::vec2(p.x * s, (p.z + 2) * s));
        const glm::vec3 facing = glm::cross(mesh->positions[b + 2] - p, mesh->positions[b + 1] - p);
        ASSERT_GT(facing.y, 0.0f);
    }
}

TEST_F(WaterMesh, HoldsExactlyTheCellsThatTouchWater) {
    const std::set<Cell> cells = cells_of(*mesh);
    EXPECT_EQ(cells.size(), mesh->positions.size() / 4); // no cell twice
    std::set<Cell> wet;
    for (std::int32_t z = -12; z <= 586; z += 2)
        for (std::int32_t x = -12; x <= 330; x += 2)
            if (low_vertices(x, z) > 0)
                wet.emplace(x, z);
    EXPECT_EQ(cells, wet);
    EXPECT_EQ(cells.size(), 39'278u);
}

TEST_F(WaterMesh, EdgeCells) {
    const std::set<Cell> cells = cells_of(*mesh);
    // Every cell of the outer rows and columns lies (partly) off the map, where the ground is deep.
    for (std::int32_t i = -12; i <= 586; i += 2) {
        SCOPED_TRACE(i);
        if (i <= 330) {
            EXPECT_TRUE(cells.contains({i, -12}));
            EXPECT_TRUE(cells.contains({i, 586}));
        }
        EXPECT_TRUE(cells.contains({-12, i}));
        EXPECT_TRUE(cells.contains({330, i}));
    }
    EXPECT_FALSE(cells.contains({100, 400})); // inland grass at 0.5 all round
    // A cell with a single low vertex, such as the shore's or a bridge's edge, is drawn.
    std::size_t single = 0;
    for (std::int32_t z = -12; z <= 586; z += 2) {
        for (std::int32_t x = -12; x <= 330; x += 2) {
            if (low_vertices(x, z) == 1) {
                ++single;
                EXPECT_TRUE(cells.contains({x, z})) << x << "," << z;
            }
        }
    }
    EXPECT_GT(single, 0u);
}

} // namespace
} // namespace velmora::client
