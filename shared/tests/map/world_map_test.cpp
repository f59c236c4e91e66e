/*
 * Pins the generated world map to known results: grid sizes, totals per tile kind, node and
 * height, and single tiles and vertices picked at tricky places. The totals catch a change
 * anywhere on the map, and the samples show where it happened. Two further tests check that
 * building the map again gives equal data and that the node hash wraps as expected. The figures
 * depend on each other, so a deliberate map change usually means updating several of them.
 */
#include "map/node_hash.hpp"
#include "map/world_map.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace velmora::map {
namespace {

// Tiles are stored row by row. Widening z first keeps the product in std::size_t.
std::size_t tile_at(std::int32_t x, std::int32_t z) {
    return static_cast<std::size_t>(z) * kMapWidth + x;
}
// Vertex rows are one entry longer than tile rows, so the two index functions must not be mixed.
std::size_t vertex_at(std::int32_t x, std::int32_t z) {
    return static_cast<std::size_t>(z) * kVertexWidth + x;
}

TEST(WorldMap, GridSizes) {
    const WorldMap& map = world_map();
    // 320 * 576 tiles. The vertices further down number 321 * 577 = 185217.
    EXPECT_EQ(map.kinds.size(), 184320u);
    EXPECT_EQ(map.nodes.size(), 184320u);
    EXPECT_EQ(map.tile_heights.size(), 184320u);
    EXPECT_EQ(map.heights.size(), 185217u);
}

TEST(WorldMap, TileCountsByKind) {
    std::array<int, 12> counts{};
    for (TileKind kind : world_map().kinds) {
        // Stops the test before an unexpected kind could index past the array.
        ASSERT_LT(static_cast<std::size_t>(kind), counts.size());
        ++counts[static_cast<std::size_t>(kind)];
    }
    // In order of the enumeration's values. The counts add up to 184320, the whole grid.
    const std::array<int, 12> expected{128068, 38724, 572,  2400, 6920, 724,
                                       1152,   1152,  1152, 1152, 1152, 1152};
    EXPECT_EQ(counts, expected);
}

TEST(WorldMap, NodeCountsByGround) {
    const WorldMap& map = world_map();
    std::map<std::pair<TileKind, NodeKind>, int> counts;
    int trees = 0;
    int boulders = 0;
    for (std::size_t i = 0; i < map.nodes.size(); ++i) {
        if (map.nodes[i] == NodeKind::None) {
            continue;
        }
        // Counting by ground as well as node means a node on an unlisted ground, such as a path,
        // adds a key and fails the comparison.
        ++counts[{map.kinds[i], map.nodes[i]}];
        (map.nodes[i] == NodeKind::Tree ? trees : boulders) += 1;
    }
    // The totals match the table below: 512 + 10 + 4 trees and 499 + 27 + 8 + 10 + 12 boulders.
    EXPECT_EQ(trees, 526);
    EXPECT_EQ(boulders, 556);
    const std::map<std::pair<TileKind, NodeKind>, int> expected = {
        {{TileKind::Grass, NodeKind::Tree}, 512},    {{TileKind::Grass, NodeKind::Boulder}, 499},
        {{TileKind::Desert, NodeKind::Boulder}, 27}, {{TileKind::DeadGrass, NodeKind::Tree}, 10},
        {{TileKind::DarkMoss, NodeKind::Tree}, 4},   {{TileKind::Crag, NodeKind::Boulder}, 8},
        {{TileKind::Ash, NodeKind::Boulder}, 10},    {{TileKind::Crypt, NodeKind::Boulder}, 12},
    };
    EXPECT_EQ(counts, expected);
}

TEST(WorldMap, TileHeightCounts) {
    // Floats work as keys because equal heights must be exactly equal here. A height off by one
    // rounding step would form its own entry and fail.
    std::map<float, int> counts;
    for (float h : world_map().tile_heights) {
        ++counts[h];
    }
    // The five negative heights add up to 128068, the first count in the tile kind test, and the
    // 724 tiles at 0.2 equal its sixth.
    const std::map<float, int> expected = {
        {0.5f, 55528}, {0.2f, 724},   {-0.25f, 1596},  {-0.2f, 3472},
        {-0.4f, 3680}, {-0.6f, 3888}, {-0.8f, 115432},
    };
    EXPECT_EQ(counts, expected);
}

struct TileSample {
    std::int32_t x, z;
    TileKind kind;
    NodeKind node;
    float height;
};

TEST(WorldMap, SampleTiles) {
    using K = TileKind;
    const NodeKind none = NodeKind::None;
    // Several samples sit on either side of a border, such as (70, 400) on the beach and (69, 400)
    // in the water.
    const std::vector<TileSample> samples = {
        {0, 0, K::Water, none, -0.8f},
        {160, 498, K::Path, none, 0.5f},
        {100, 496, K::Path, none, 0.5f},
        {100, 498, K::Grass, none, 0.5f},
        {70, 400, K::Beach, none, 0.5f},
        {69, 400, K::Water, none, -0.2f},
        {64, 400, K::Water, none, -0.8f},
        {42, 475, K::Wood, none, 0.2f},
        {43, 492, K::Desert, none, 0.5f},
        {30, 44, K::Crypt, none, 0.5f},
        {140, 530, K::Path, none, 0.5f},
        {138, 530, K::Grass, none, 0.5f},
        {136, 524, K::Beach, none, 0.5f},
        {162, 502, K::Grass, none, 0.5f},
        {40, 490, K::Grass, NodeKind::Boulder, 0.5f},
        // Yard bridge over yard tiles, and a road end over the island shore.
        {159, 524, K::Wood, none, 0.2f},
        {160, 525, K::Wood, none, 0.2f},
        {60, 496, K::Wood, none, 0.2f},
        // Shallows beside a bridge, and water right by a plot.
        {40, 475, K::Water, none, -0.25f},
        {58, 410, K::Water, none, -0.2f},
        {61, 410, K::Water, none, -0.8f},
        // Zone kinds by row: zone 6 at z0 242, zone 10 at z0 82.
        {30, 250, K::DeadGrass, none, 0.5f},
        {285, 90, K::Snow, none, 0.5f},
        {29, 250, K::Beach, none, 0.5f},
    };
    const WorldMap& map = world_map();
    for (const TileSample& s : samples) {
        // Names the tile in each failure message, since the three checks below print just values.
        SCOPED_TRACE(testing::Message() << "tile (" << s.x << ", " << s.z << ")");
        const std::size_t i = tile_at(s.x, s.z);
        EXPECT_EQ(map.kinds[i], s.kind);
        EXPECT_EQ(map.nodes[i], s.node);
        EXPECT_EQ(map.tile_heights[i], s.height);
    }
}

TEST(WorldMap, SampleVertices) {
    // A vertex is shared by up to four tiles, so the samples pick spots where those tiles differ
    // in height.
    const std::vector<std::tuple<std::int32_t, std::int32_t, float>> samples = {
        {0, 0, -0.8f},    {320, 576, -0.8f}, {160, 498, 0.5f}, {42, 480, 0.2f}, {44, 480, 0.2f},
        {160, 510, 0.2f}, {64, 400, -0.8f},  {43, 480, 0.2f}, // inside a bridge: all four tiles are deck
        {70, 400, -0.2f},                                     // shore vertex takes the water's height
        {42, 484, 0.5f},                                      // bridge end on a plot's beach meets the land
    };
    const WorldMap& map = world_map();
    for (const auto& [x, z, height] : samples) {
        EXPECT_EQ(map.heights[vertex_at(x, z)], height) << "vertex (" << x << ", " << z << ")";
    }
}

TEST(WorldMap, GenerationIsDeterministic) {
    // A freshly built map, compared with the shared one grid by grid so that a failure tells which
    // grid differs.
    const WorldMap again = make_map();
    const WorldMap& map = world_map();
    EXPECT_EQ(again.kinds, map.kinds);
    EXPECT_EQ(again.nodes, map.nodes);
    EXPECT_EQ(again.tile_heights, map.tile_heights);
    EXPECT_EQ(again.heights, map.heights);
}

TEST(NodeHash, WrapsInUnsignedArithmetic) {
    // (x * 0x9E3779B1) ^ (z * 0x9E37) read as signed, its magnitude modulo 1000.
    EXPECT_EQ(node_hash(0, 0), 0u);
    // The magnitude 1640531535 leaves 535.
    EXPECT_EQ(node_hash(1, 0), 1640531535u % 1000u); // 0x9E3779B1 as int32 is -1640531535
    EXPECT_EQ(node_hash(0, 1), 40503u % 1000u);
    // x = INT32_MIN makes the product 0x80000000, whose magnitude does not fit an int32.
    EXPECT_EQ(node_hash(std::numeric_limits<std::int32_t>::min(), 0), 2147483648u % 1000u);
    // Both extremes together, where the remainder must still stay below 1000.
    EXPECT_LT(node_hash(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()),
              1000u);
}

} // namespace
} // namespace velmora::map
