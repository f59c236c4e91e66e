/*
 * Checks the point lookups on the world map: tile contents, vertex and interpolated heights, and
 * the near-house and paved tests. Many expected values are literals taken from the map's contents,
 * so changing the map means changing them too. Much of the weight lies on positions off the map
 * and at the limits of int32 and float, where a lookup must give a fixed answer instead of
 * indexing outside the grid.
 */
#include "map/map_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace velmora::map {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Tile and vertex positions off the map, beside it and far away.
const std::vector<std::pair<std::int32_t, std::int32_t>> kOffMapTiles = {
    {-1, 0},      {320, 0},     {0, 576},           {0, -1}, {-1, -1}, {320, 576},
    {kIntMin, 0}, {0, kIntMax}, {kIntMax, kIntMin},
};

TEST(TileKind, OffMapIsWater) {
    for (const auto& [x, z] : kOffMapTiles) {
        EXPECT_EQ(tile_kind(x, z), TileKind::Water) << x << ", " << z;
    }
}

TEST(TileNode, OffMapIsNone) {
    for (const auto& [x, z] : kOffMapTiles) {
        EXPECT_EQ(tile_node(x, z), NodeKind::None) << x << ", " << z;
    }
}

TEST(TileKindAndNode, ReadTheMap) {
    EXPECT_EQ(tile_kind(160, 498), TileKind::Path);
    // The last tile of the map, one step inside the off-map positions 320 and 576.
    EXPECT_EQ(tile_kind(319, 575), TileKind::Water);
    EXPECT_EQ(tile_kind(43, 492), TileKind::Desert);
    EXPECT_EQ(tile_node(40, 490), NodeKind::Boulder);
    EXPECT_EQ(tile_node(162, 502), NodeKind::None);
}

// Vertices run one further than tiles, so (320, 576) belongs to the grid while (321, 0) and (0,
// 577) do not.
TEST(VertexHeight, GridAndOffGrid) {
    const std::vector<std::tuple<std::int32_t, std::int32_t, float>> cases = {
        {320, 576, -0.8f}, {0, 0, -0.8f},   {160, 498, 0.5f}, {42, 480, 0.2f},     {321, 0, -0.8f},
        {0, -1, -0.8f},    {0, 577, -0.8f}, {-1, -1, -0.8f},  {kIntMin, 0, -0.8f}, {kIntMax, kIntMax, -0.8f},
    };
    for (const auto& [x, z, height] : cases) {
        EXPECT_EQ(vertex_height(x, z), height) << x << ", " << z;
    }
}

TEST(HeightAt, OnTheMap) {
    EXPECT_EQ(height_at(160.5f, 498.5f), 0.5f); // plaza
    // Halfway along the edge between a shore vertex (-0.2) and a beach vertex (0.5).
    EXPECT_FLOAT_EQ(height_at(70.5f, 400.0f), 0.15f);
    EXPECT_FLOAT_EQ(height_at(42.5f, 480.5f), 0.2f); // bridge deck
}

TEST(HeightAt, EqualsVertexHeightAtIntegerPositions) {
    // Steps of 7 and 3 stop at z 574 and x 318, short of the far edges, so the list below adds the
    // corner (320, 576).
    for (std::int32_t z = 0; z <= kMapHeight; z += 7) {
        for (std::int32_t x = 0; x <= kMapWidth; x += 3) {
            ASSERT_EQ(height_at(static_cast<float>(x), static_cast<float>(z)), vertex_height(x, z))
                << x << ", " << z;
        }
    }
    for (auto [x, z] : {std::pair{70, 400}, {42, 484}, {160, 510}, {320, 576}, {0, 0}}) {
        EXPECT_EQ(height_at(static_cast<float>(x), static_cast<float>(z)), vertex_height(x, z))
            << x << ", " << z;
    }
}

// Covers inputs whose conversion to int32 would be undefined, such as 2147483648.0f, one past the
// largest int32, so the range test has to come before the cast. NaN compares false with
// everything, so a test written as "below 0 or above the edge" would let it through. Tiny
// negatives such as -0.0001f are here because truncation would turn them into column 0.
TEST(HeightAt, OffMapHugeAndNonFiniteGiveTheOffMapHeight) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float big = std::numeric_limits<float>::max();
    constexpr float low = std::numeric_limits<float>::lowest();
    const std::vector<std::pair<float, float>> cases = {
        {-0.5f, 10.0f},
        {1000.0f, 1000.0f},
        {-0.0001f, 300.0f},
        {320.5f, 300.0f},
        {100.0f, 576.25f},
        {100.0f, -3.0f},
        {3.0e9f, 10.0f},
        {-3.0e9f, 10.0f},
        {10.0f, 2.2e9f},
        {2147483648.0f, 0.0f},
        {big, big},
        {low, low},
        {inf, 10.0f},
        {-inf, 10.0f},
        {10.0f, inf},
        {10.0f, -inf},
        {nan, 10.0f},
        {10.0f, nan},
        {nan, nan},
        {inf, nan},
        {std::numeric_limits<float>::denorm_min() * -1.0f, 10.0f},
    };
    for (const auto& [x, z] : cases) {
        EXPECT_EQ(height_at(x, z), kOffMapHeight) << x << ", " << z;
    }
}

TEST(HeightAt, MapEdgesAreInside) {
    // The far edges are the last vertex row and column, read like any vertex.
    EXPECT_EQ(height_at(320.0f, 576.0f), vertex_height(320, 576));
    EXPECT_EQ(height_at(0.0f, 0.0f), vertex_height(0, 0));
    // Negative zero compares equal to zero and so counts as inside.
    EXPECT_EQ(height_at(-0.0f, 0.0f), vertex_height(0, 0));
}

TEST(TileNearRect, GrownByOne) {
    // Covers x 100 to 101 and z 498 to 500. Grown by one it spans 99 to 102 and 497 to 501,
    // corners included, so 98, 103, 496 and 502 fall just outside.
    const TileRect house{100, 498, 2, 3};
    const std::vector<std::tuple<std::int32_t, std::int32_t, bool>> cases = {
        {99, 497, true},           {102, 501, true},      {100, 498, true},  {101, 500, true},
        {98, 498, false},          {103, 498, false},     {100, 496, false}, {100, 502, false},
        {kIntMin, kIntMin, false}, {kIntMax, 498, false},
    };
    for (const auto& [x, z, near] : cases) {
        EXPECT_EQ(tile_near_rect(house, x, z), near) << x << ", " << z;
    }
}

TEST(TileNearRect, ExtremeRectanglesDoNotOverflow) {
    // x + w and x - 1 would overflow in 32-bit arithmetic.
    EXPECT_TRUE(tile_near_rect({kIntMax, 0, kIntMax, 1}, kIntMax, 0));
    EXPECT_FALSE(tile_near_rect({kIntMax, 0, kIntMax, 1}, kIntMin, 0));
    EXPECT_TRUE(tile_near_rect({kIntMin, kIntMin, 1, 1}, kIntMin, kIntMin));
    EXPECT_FALSE(tile_near_rect({kIntMin, 0, 1, 1}, kIntMax, 0));
    // The rectangle ends before kIntMin + kIntMax = -1, so -2 is its last covered tile on both
    // axes.
    EXPECT_TRUE(tile_near_rect({kIntMin, kIntMin, kIntMax, kIntMax}, -2, -2));
    // A negative size shrinks the grown rectangle; -2 leaves nothing.
    EXPECT_FALSE(tile_near_rect({10, 10, -2, 1}, 10, 10));
    EXPECT_FALSE(tile_near_rect({10, 10, kIntMin, kIntMin}, 10, 10));
}

// A tile counts as paved when it is road on the map or lies in the one-tile ring around a house.
// Tiles under the house, such as (101, 498), do not count.
TEST(TilePaved, RoadsAndHouseRings) {
    const std::vector<TileRect> houses = {{100, 498, 2, 3}};
    const std::vector<std::tuple<std::int32_t, std::int32_t, bool>> cases = {
        {102, 498, true},  {99, 501, true},   {99, 497, true},   {101, 498, false},
        {100, 500, false}, {103, 498, false}, {100, 496, true},  {160, 498, true},
        {140, 530, true},  {-1, 0, false},    {320, 496, false}, {kIntMin, kIntMax, false},
    };
    for (const auto& [x, z, paved] : cases) {
        EXPECT_EQ(tile_paved(x, z, houses), paved) << x << ", " << z;
    }
    // The same tile was paved above through the house ring alone, so without houses it is plain
    // ground.
    EXPECT_FALSE(tile_paved(102, 498, {}));
}

TEST(TilePaved, HouseRingsOffTheMapAndExtremeRectangles) {
    const std::vector<TileRect> houses = {
        {-5, -5, 4, 4}, {kIntMax, kIntMax, kIntMax, kIntMax}, {kIntMin, 0, 1, 1}};
    // The first house covers -5 to -2, which puts -1 in its ring and -2 under the house.
    EXPECT_TRUE(tile_paved(-1, -1, houses)); // ring of a house beside the map
    EXPECT_FALSE(tile_paved(-2, -2, houses));
    // One tile before a house that starts at the largest int32, still part of its ring.
    EXPECT_TRUE(tile_paved(kIntMax - 1, kIntMax - 1, houses));
    EXPECT_FALSE(tile_paved(kIntMax, kIntMax, houses));
    // The corner of the ring around the single tile (kIntMin, 0).
    EXPECT_TRUE(tile_paved(kIntMin + 1, 1, houses));
}

} // namespace
} // namespace velmora::map
