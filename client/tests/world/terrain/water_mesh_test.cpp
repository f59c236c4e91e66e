#include "terrain_test_helpers.hpp"

#include "world/terrain/water.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace velmora::client {
namespace {

using test::indices_of;
using Cell = std::pair<std::int32_t, std::int32_t>;

// Every cell the quads cover, by its first corner, counted once per quad that covers it.
std::multiset<Cell> cells_of(const std::vector<Mesh>& chunks) {
    std::multiset<Cell> cells;
    for (const Mesh& mesh : chunks) {
        for (std::size_t b = 0; b + 2 < mesh.positions.size(); b += 4) {
            const auto x0 = static_cast<std::int32_t>(mesh.positions[b].x);
            const auto z0 = static_cast<std::int32_t>(mesh.positions[b].z);
            const auto x1 = static_cast<std::int32_t>(mesh.positions[b + 2].x);
            const auto z1 = static_cast<std::int32_t>(mesh.positions[b + 2].z);
            for (std::int32_t z = z0; z < z1; z += 2) {
                for (std::int32_t x = x0; x < x1; x += 2) {
                    cells.emplace(x, z);
                }
            }
        }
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
    static void SetUpTestSuite() { chunks = new std::vector<Mesh>(water_meshes()); }
    static void TearDownTestSuite() {
        delete chunks;
        chunks = nullptr;
    }
    static std::vector<Mesh>* chunks;
};
std::vector<Mesh>* WaterMesh::chunks = nullptr;

TEST_F(WaterMesh, QuadsAtSeaLevelFacingUpOnTheCellGridWithinTheirChunk) {
    ASSERT_FALSE(chunks->empty());
    const float s = 0.14285715f;
    constexpr float chunk_side = 32.0f; // 16 cells of 2 units
    // The first chunk's first quad starts at the corner beyond the map at (-12, -12).
    EXPECT_EQ(chunks->front().positions[0], glm::vec3(-12, 0, -12));
    for (const Mesh& mesh : *chunks) {
        EXPECT_FALSE(mesh.problem());
        const auto& idx = indices_of(mesh);
        ASSERT_EQ(mesh.positions.size() % 4, 0u);
        ASSERT_EQ(idx.size(), mesh.positions.size() / 4 * 6);
        EXPECT_EQ(mesh.normals, std::vector<glm::vec3>(mesh.positions.size(), {0, 1, 0}));
        // The chunk that holds the first corner holds every quad of the mesh.
        const glm::vec3 origin = mesh.positions[0];
        const float chunk_x = -12.0f + std::floor((origin.x + 12.0f) / chunk_side) * chunk_side;
        const float chunk_z = -12.0f + std::floor((origin.z + 12.0f) / chunk_side) * chunk_side;
        for (std::size_t b = 0; b < mesh.positions.size(); b += 4) {
            const std::uint32_t u = static_cast<std::uint32_t>(b);
            ASSERT_EQ(std::vector<std::uint32_t>(idx.begin() + b / 4 * 6, idx.begin() + b / 4 * 6 + 6),
                      (std::vector<std::uint32_t>{u, u + 2, u + 1, u, u + 3, u + 2}));
            const glm::vec3 p = mesh.positions[b];
            const glm::vec3 q = mesh.positions[b + 2];
            ASSERT_EQ(mesh.positions[b + 1], glm::vec3(q.x, 0, p.z));
            ASSERT_EQ(mesh.positions[b + 3], glm::vec3(p.x, 0, q.z));
            ASSERT_EQ(std::fmod(p.x + 12.0f, 2.0f), 0.0f);
            ASSERT_EQ(std::fmod(p.z + 12.0f, 2.0f), 0.0f);
            ASSERT_EQ(std::fmod(q.x + 12.0f, 2.0f), 0.0f);
            ASSERT_EQ(std::fmod(q.z + 12.0f, 2.0f), 0.0f);
            ASSERT_TRUE(p.x >= chunk_x && q.x <= chunk_x + chunk_side && p.z >= chunk_z &&
                        q.z <= chunk_z + chunk_side);
            // The texture repeats every 7 units, whatever the size of the quad.
            ASSERT_EQ(mesh.uvs[b], glm::vec2(p.x * s, p.z * s));
            ASSERT_EQ(mesh.uvs[b + 2], glm::vec2(q.x * s, q.z * s));
            ASSERT_EQ(mesh.uvs[b + 3], glm::vec2(p.x * s, q.z * s));
            const glm::vec3 facing = glm::cross(q - p, mesh.positions[b + 1] - p);
            ASSERT_GT(facing.y, 0.0f);
        }
    }
}

TEST_F(WaterMesh, CoversExactlyTheCellsThatTouchWaterOnce) {
    const std::multiset<Cell> covered = cells_of(*chunks);
    const std::set<Cell> cells(covered.begin(), covered.end());
    EXPECT_EQ(cells.size(), covered.size()); // no cell twice
    std::set<Cell> wet;
    for (std::int32_t z = -12; z <= 586; z += 2)
        for (std::int32_t x = -12; x <= 330; x += 2)
            if (low_vertices(x, z) > 0)
                wet.emplace(x, z);
    EXPECT_EQ(cells, wet);
    EXPECT_EQ(cells.size(), 39'278u);
    // Merging the open sea's cells into larger quads leaves far fewer triangles than one per cell.
    std::size_t triangles = 0;
    for (const Mesh& mesh : *chunks) {
        triangles += indices_of(mesh).size() / 3;
    }
    EXPECT_LT(triangles, cells.size() / 4);
}

TEST_F(WaterMesh, EdgeCells) {
    const std::multiset<Cell> covered = cells_of(*chunks);
    const std::set<Cell> cells(covered.begin(), covered.end());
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
