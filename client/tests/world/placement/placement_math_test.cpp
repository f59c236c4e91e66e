// The arithmetic of placing a building: rounding to tiles, the cursor's point on the ground, the
// snapped footprint and when a spot shows as allowed.
#include "placement_plots.hpp"
#include "world/placement/placement_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmora::client {
namespace {

// Calls the placement functions directly, without an app, and compares their results with tables
// of literal values. Together the tables cover the way from cursor to placement: a ray meets the
// ground plane, the hit snaps to a corner tile, and the spot is judged against the character's
// position and the standing houses. The two limits are where a tile number saturates. Judging a
// spot also needs the generated map, which is searched for an open plot.
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// 2147483646.6 rounds up to the greatest 32-bit value by itself, while 1e12 has to be clamped to
// it. A NaN has no nearest tile and gives 0.
TEST(PlacementMath, NearestTileRoundsHalvesAwayFromZeroAndSaturates) {
    struct Case {
        double v;
        std::int32_t tile;
    };
    const Case cases[] = {
        {98.3, 98},
        {97.5, 98},
        {-2.5, -3},
        {-2.4, -2},
        {0.49, 0},
        {2147483646.6, kMost},
        {1e12, kMost},
        {-1e12, kLeast},
        {std::numeric_limits<double>::infinity(), kMost},
        {-std::numeric_limits<double>::infinity(), kLeast},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(nearest_tile(c.v), c.tile);
    }
}

TEST(PlacementMath, TheCursorRayMeetsThePlaneHalfAUnitUpOnlyWhenItPointsDown) {
    const Ray down{{10.0f, 20.5f, 30.0f}, glm::normalize(glm::vec3(1.0f, -2.0f, -0.5f))};
    const std::optional<glm::dvec2> hit = placement_plane_hit(down);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 20.0, 1e-4); // 20 units down the ray's height: 10 along x, -5 along z
    // The result is two-dimensional, so its y holds the world's z: 30 - 5 = 25.
    EXPECT_NEAR(hit->y, 25.0, 1e-4);

    // A level ray stays 19.5 units above the plane and a rising one moves away from it, so neither
    // has a hit.
    EXPECT_FALSE(placement_plane_hit({{0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}).has_value());
    EXPECT_FALSE(placement_plane_hit({{0.0f, 20.0f, 0.0f}, glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f))}));
}

TEST(PlacementMath, TheFootprintSnapsToTheTileNearestItsCornerAroundTheCursor) {
    struct Case {
        const char* what;
        glm::dvec2 hit;
        proto::HouseKind kind;
        bool rotated;
        GhostSpot spot;
    };
    // The corner is the hit less half the footprint, rounded; the centre is the corner plus that
    // half. For the 4 x 6 chapel, 100.3 - 2 = 98.3 gives 98 and 200.8 - 3 = 197.8 gives 198, so
    // the centre is (100, 201). Turning swaps the sides before they are halved.
    const Case cases[] = {
        {"chapel", {100.3, 200.8}, proto::HouseKind::Chapel, false, {98, 198, {4, 6}, 100.0, 201.0}},
        {"chapel turned", {100.3, 200.8}, proto::HouseKind::Chapel, true, {97, 199, {6, 4}, 100.0, 201.0}},
        {"house", {10.2, 7.9}, proto::HouseKind::House, false, {9, 6, {2, 3}, 10.0, 7.5}},
        {"house turned", {10.2, 7.9}, proto::HouseKind::House, true, {9, 7, {3, 2}, 10.5, 8.0}},
        {"tavern west of the map", {-5.0, 3.0}, proto::HouseKind::Tavern, false, {-9, 1, {7, 4}, -5.5, 3.0}},
        // A saturated corner keeps its centre past the 32-bit range instead of wrapping round.
        {"tavern far east",
         {1e30, -1e30},
         proto::HouseKind::Tavern,
         true,
         {kMost, kLeast, {4, 7}, double{kMost} + 2.0, double{kLeast} + 3.5}},
        {"nowhere", {std::nan(""), std::nan("")}, proto::HouseKind::House, false, {0, 0, {2, 3}, 1.0, 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ghost_spot(c.hit, c.kind, c.rotated), c.spot);
    }
}

TEST(PlacementMath, ASpotIsAllowedOnlyWithinReachOfTheOwnCharacterAndByTheRules) {
    const testing::Plot plot = testing::first_open_plot(2, 3);
    const GhostSpot open = ghost_spot({plot.tx + 1.0, plot.tz + 1.5}, proto::HouseKind::House, false);
    // Aiming at the plot's centre must snap back to its corner, or the rows below would judge
    // another spot.
    ASSERT_EQ(open.tx, plot.tx);
    ASSERT_EQ(open.tz, plot.tz);
    const glm::vec2 centre(static_cast<float>(open.cx), static_cast<float>(open.cz));
    proto::HouseSnapshot beside;
    beside.tx = plot.tx + 2; // touching it, with no clear tile between
    beside.ty = plot.tz;
    const std::vector<map::TileRect> crowded{map::house_rect(beside)};

    struct Case {
        const char* what;
        std::optional<glm::vec2> own;
        std::vector<map::TileRect> houses;
        bool allowed;
    };
    // Reach is ten tiles in a straight line with the limit included: (6, -8) is exactly 10 long.
    const Case cases[] = {
        {"standing on it", centre, {}, true},
        {"ten tiles off", centre + glm::vec2(6.0f, -8.0f), {}, true},
        {"eleven tiles off", centre + glm::vec2(0.0f, 11.0f), {}, false},
        {"no own character", std::nullopt, {}, false},
        {"a house beside it", centre, crowded, false},
        {"standing nowhere", glm::vec2(std::nanf(""), 0.0f), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spot_allowed(open, c.own, c.houses), c.allowed);
    }
    // Near enough, but the rules refuse open sea.
    const GhostSpot sea = ghost_spot({1.0, 1.5}, proto::HouseKind::House, false);
    // The corner is tile (0, 0) and the character stands on the centre, so distance cannot be what
    // refuses it.
    EXPECT_FALSE(spot_allowed(sea, glm::vec2(1.0f, 1.5f), {}));
}

TEST(PlacementMath, FacingFollowsTheTurn) {
    EXPECT_EQ(facing_of(false), proto::Facing::Unrotated);
    EXPECT_EQ(facing_of(true), proto::Facing::Rotated);
}

} // namespace
} // namespace velmora::client
