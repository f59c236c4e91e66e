/*
 * Checks where a house may stand: wholly on free grass, clear of the chest and of other houses,
 * and with something paved within one tile. Each table lists footprints with the expected verdict
 * and a reason that is printed on failure, and one helper runs them against a given set of houses.
 * The later tests repeat this with rectangles at the int32 limits.
 */
#include "map/placement.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace velmora::map {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The reason is a string literal, so keeping a bare pointer is enough.
struct PlacementCase {
    TileRect footprint;
    bool allowed;
    const char* why;
};

void expect_cases(const std::vector<PlacementCase>& cases, const std::vector<TileRect>& houses) {
    for (const PlacementCase& c : cases) {
        const TileRect& f = c.footprint;
        EXPECT_EQ(can_place_house(f.x, f.z, f.w, f.h, houses), c.allowed)
            << "(" << f.x << ", " << f.z << ", " << f.w << ", " << f.h << "): " << c.why;
    }
}

// The road here fills rows 496 and 497. A house at z 498 touches it, while one at z 499 has row
// 498 in between. From the other side, z 493 with height 3 ends at 495 and touches, and z 492 ends
// one row too early.
TEST(CanPlaceHouse, WithNoHouses) {
    expect_cases(
        {
            {{100, 498, 2, 3}, true, "road at z 497 adjacent"},
            {{100, 499, 2, 3}, false, "nothing paved within one tile"},
            {{100, 493, 2, 3}, true, "road at z 496 adjacent"},
            {{100, 492, 2, 3}, false, "road two tiles away"},
            {{72, 498, 2, 3}, true, "grass next to the road"},
            {{71, 498, 2, 3}, false, "x 71 is beach"},
            {{161, 502, 2, 3}, false, "covers the chest tile"},
            {{163, 503, 2, 3}, false, "touches the chest tile at a corner"},
            {{150, 498, 7, 4}, false, "covers path tiles"},
            {{100, 498, 3, 2}, true, "rotated house"},
            {{100, 498, 0, 3}, false, "zero width"},
            {{100, 498, 2, 0}, false, "zero height"},
            {{100, 498, -2, 3}, false, "negative width"},
        },
        {});
}

// The house covers x 100 to 101 and z 498 to 500, with its ring one tile further out. The last
// footprint ends at x 98, beside ring tile (99, 501), and is too far from the road, so the ring
// alone makes it valid.
TEST(CanPlaceHouse, BesideAnotherHouse) {
    expect_cases(
        {
            {{103, 498, 2, 3}, true, "one path tile away from the house"},
            {{102, 498, 2, 3}, false, "touching"},
            {{104, 501, 2, 3}, false, "house ring two tiles away, no road near"},
            {{100, 501, 2, 3}, false, "touches the house at its side"},
            {{102, 501, 2, 3}, false, "touches the house at a corner"},
            {{96, 501, 3, 2}, true, "diagonal next to the house ring"},
        },
        {{100, 498, 2, 3}});
}

TEST(CanPlaceHouse, OffMapAndExtremeFootprintsAreRefused) {
    // The second house ends at -2 on both axes, so it stays off the map.
    const std::vector<TileRect> houses = {{100, 498, 2, 3}, {kIntMin, kIntMin, kIntMax, kIntMax}};
    expect_cases(
        {
            {{-1, 498, 2, 3}, false, "starts off the map"},
            {{319, 498, 2, 3}, false, "runs off the map"},
            {{kIntMax, kIntMax, kIntMax, kIntMax}, false, "end coordinates beyond int32"},
            {{kIntMin, kIntMin, kIntMax, kIntMax}, false, "huge footprint from far away"},
            {{100, 498, kIntMax, kIntMax}, false, "huge footprint on the map"},
            {{100, 400, kIntMax, 1}, false, "huge width along the grass until the beach"},
            {{100, 498, kIntMax, 0}, false, "huge width, empty height"},
            {{100, 498, kIntMin, kIntMin}, false, "most negative size"},
        },
        houses);
}

TEST(CanPlaceHouse, ExtremeHouseRectanglesFromTheServer) {
    // Rectangles whose ends overflow 32 bits must neither wrap around onto the map nor crash.
    const std::vector<TileRect> far_away = {{kIntMax, kIntMax, kIntMax, kIntMax}, {kIntMin, 498, 1, 1}};
    // The spot is valid by itself, so a refusal would mean a distant rectangle was taken for a
    // near one.
    EXPECT_TRUE(can_place_house(100, 498, 2, 3, far_away));
    // A house rectangle that covers the whole map blocks every footprint.
    const std::vector<TileRect> everywhere = {{kIntMin, kIntMin, kIntMax, kIntMax},
                                              {-1, -1, kIntMax, kIntMax}};
    EXPECT_FALSE(can_place_house(100, 498, 2, 3, everywhere));
}

} // namespace
} // namespace velmora::map
