// The tiles around houses: the area kept free of props and the part of it that is paved.
#include "world/terrain/house_tiles.hpp"

#include "map/map_queries.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <vector>

namespace velmora::client {
namespace {

using proto::Facing;
using proto::HouseKind;
using proto::HouseSnapshot;

// Checks house_area_tiles and house_path_tiles against sets built from plain rectangles. A house's
// area is its footprint grown by one tile on every side, and the paved part is that area without
// water or tiles off the map. The expected paving is mostly derived from the expected area through
// not_water, which asks the map itself. One table places houses on the map and at its edges, the
// other far outside it, and a last check bounds size and time.
HouseSnapshot house(std::int32_t tx, std::int32_t ty, HouseKind kind = HouseKind::House,
                    Facing facing = Facing::Unrotated) {
    HouseSnapshot h;
    h.tx = tx;
    h.ty = ty;
    h.kind = kind;
    h.facing = facing;
    return h;
}

// Tiles x0..x1 by z0..z1, both inclusive.
TileSet rect(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1) {
    TileSet out;
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t z = z0; z <= z1; ++z) {
            out.insert({x, z});
        }
    }
    return out;
}

// Takes a by value so it can grow its own copy; a tile in both sets is kept once.
TileSet unite(TileSet a, const TileSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Off the map tile_kind answers Water, so this drops tiles beyond the edge as well as real water.
TileSet not_water(const TileSet& tiles) {
    TileSet out;
    for (const TilePos& t : tiles) {
        if (map::tile_kind(t.x, t.z) != map::TileKind::Water) {
            out.insert(t);
        }
    }
    return out;
}

// A hash set has no fixed order; the ordered copy compares directly with what rect builds.
TileSet ordered(const TileHashSet& tiles) {
    return TileSet(tiles.begin(), tiles.end());
}

// A land tile with land to its east and water two tiles east: a house there has its footprint on
// land and its ring in the water.
TilePos land_by_water() {
    // The bounds keep the whole grown area, x - 1 to x + 2 by z - 1 to z + 3, on the map, so a gap
    // in the paving comes from real water and not from the map's edge.
    for (std::int32_t z = 1; z < map::kMapHeight - 4; ++z) {
        for (std::int32_t x = 1; x < map::kMapWidth - 3; ++x) {
            if (map::tile_kind(x, z) != map::TileKind::Water &&
                map::tile_kind(x + 1, z) != map::TileKind::Water &&
                map::tile_kind(x + 2, z) == map::TileKind::Water) {
                return {x, z};
            }
        }
    }
    // No shore found: the caller must check for a negative x first.
    return {-1, -1};
}

TEST(HouseTiles, AreasAndPavedTilesOfHouses) {
    const TilePos shore = land_by_water();
    ASSERT_GE(shore.x, 0);
    struct Case {
        const char* name;
        std::vector<HouseSnapshot> houses;
        TileSet area;  // house_area_tiles
        TileSet paved; // house_path_tiles
    };
    // Rotation swaps the footprint's sides before the ring adds two to each: 2 x 3 turns into 3 x
    // 2, then 5 x 4. The overlapping pair shares x 10..12 by z 21..23, nine tiles, so its area
    // holds 20 + 20 - 9 = 31.
    const Case cases[] = {
        {"no houses", {}, {}, {}},
        {"a house: 2 x 3 grown to 4 x 5",
         {house(10, 20)},
         rect(9, 19, 12, 23),
         not_water(rect(9, 19, 12, 23))},
        {"rotated: 3 x 2 grown to 5 x 4",
         {house(10, 20, HouseKind::House, Facing::Rotated)},
         rect(9, 19, 13, 22),
         not_water(rect(9, 19, 13, 22))},
        {"a tavern: 7 x 4 grown to 9 x 6",
         {house(40, 50, HouseKind::Tavern)},
         rect(39, 49, 47, 54),
         not_water(rect(39, 49, 47, 54))},
        {"a rotated chapel: 6 x 4 grown to 8 x 6",
         {house(60, 70, HouseKind::Chapel, Facing::Rotated)},
         rect(59, 69, 66, 74),
         not_water(rect(59, 69, 66, 74))},
        {"the house by the road bridge paves all 20 of its tiles",
         {house(100, 498)},
         rect(99, 497, 102, 501),
         rect(99, 497, 102, 501)},
        {"at the map's corner: the tiles just off the map belong to the area, none is paved",
         {house(0, 0)},
         rect(-1, -1, 2, 3),
         not_water(rect(0, 0, 2, 3))},
        {"at the far corner",
         {house(map::kMapWidth - 2, map::kMapHeight - 3)},
         rect(map::kMapWidth - 3, map::kMapHeight - 4, map::kMapWidth, map::kMapHeight),
         not_water(rect(map::kMapWidth - 3, map::kMapHeight - 4, map::kMapWidth - 1, map::kMapHeight - 1))},
        {"overlapping houses hold every shared tile once",
         {house(10, 20), house(11, 22)},
         unite(rect(9, 19, 12, 23), rect(10, 21, 13, 25)),
         not_water(unite(rect(9, 19, 12, 23), rect(10, 21, 13, 25)))},
        {"water next to a house is not paved",
         {house(shore.x, shore.z)},
         rect(shore.x - 1, shore.z - 1, shore.x + 2, shore.z + 3),
         not_water(rect(shore.x - 1, shore.z - 1, shore.x + 2, shore.z + 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ordered(house_area_tiles(c.houses)), c.area);
        EXPECT_EQ(house_path_tiles(c.houses), c.paved);
    }
    // The shore case really has a hole: its ring reaches the water.
    const TileSet shore_paved = house_path_tiles(std::vector{house(shore.x, shore.z)});
    // The table compares with not_water, which would also match if nothing were wet. Fewer than 4
    // x 5 = 20 tiles proves that water was left out.
    EXPECT_LT(shore_paved.size(), 20u);
    EXPECT_FALSE(shore_paved.contains({shore.x + 2, shore.z}));
    EXPECT_TRUE(shore_paved.contains({shore.x + 1, shore.z}));
}

// Houses come from the server: a corner anywhere in the 32-bit range must neither overflow nor
// make the scans walk or hold more than the map's surroundings.
TEST(HouseTiles, HousesFarOffTheMapAreClippedNotScanned) {
    struct Case {
        const char* name;
        HouseSnapshot house;
        TileSet area;
    };
    // Areas are clipped to one tile beyond the map. A house at x = -3 covers -3 and -2, its ring
    // spans -4 to -1, and only column -1 is left.
    const Case cases[] = {
        {"near the largest corner", house(INT32_MAX - 1, INT32_MAX, HouseKind::Tavern), {}},
        {"at the smallest corner", house(INT32_MIN, INT32_MIN, HouseKind::Chapel, Facing::Rotated), {}},
        {"far along x only", house(INT32_MAX - 3, 100), {}},
        {"one column beyond the map: only the column next to the map is kept", house(map::kMapWidth, 100),
         rect(map::kMapWidth - 1 + 0, 99, map::kMapWidth, 103)},
        {"two tiles before the map: its ring touches x = -1", house(-3, 10), rect(-1, 9, -1, 13)},
        {"a kind outside the enumeration covers nothing", house(10, 10, static_cast<HouseKind>(9)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ordered(house_area_tiles(std::vector{c.house})), c.area);
        EXPECT_EQ(house_path_tiles(std::vector{c.house}), not_water(c.area));
    }

    // Many copies of far-off and real houses: the result is bounded by the distinct tiles.
    std::vector<HouseSnapshot> many(20000, house(INT32_MAX, INT32_MIN, HouseKind::Tavern));
    // resize fills only the new half, so 20000 far-off taverns are followed by 20000 copies of one
    // real house with a 4 x 5 area.
    many.resize(40000, house(100, 498));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(house_area_tiles(many).size(), 20u);
    EXPECT_EQ(house_path_tiles(many).size(), 20u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
} // namespace velmora::client
