// Buildings: centred on their footprint, turned a quarter when rotated, replaced when a different
// building takes their tile.
#include "map/map_queries.hpp"
#include "world/entities/entity_pose.hpp"
#include "world/entities/mirror_harness.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmora::client {
namespace {

using namespace testing;
using proto::Facing;
using proto::HouseKind;

// Checks the placement function alone, with no app running. The same tile is tried in both facings
// for each kind, so a mix-up of width and depth shows as a shifted centre.
TEST(HouseMirror, CentreAndHeadingFollowKindAndFacing) {
    struct Case {
        proto::HouseSnapshot house;
        float x, z, heading;
    };
    // Each centre is the tile plus half the footprint, and rotating swaps the two halves. The
    // chapel at (10, 20) adds (2, 3) to give (12, 23) unrotated, and (3, 2) to give (13, 22)
    // rotated. The house starts at x = -3, so adding 1 must give -2 and not round toward zero.
    const Case cases[] = {
        {house(10, 20, HouseKind::Chapel, Facing::Rotated), 13.0f, 22.0f, 1.5707964f},
        {house(10, 20, HouseKind::Chapel, Facing::Unrotated), 12.0f, 23.0f, 0.0f},
        {house(-3, 5, HouseKind::House, Facing::Unrotated), -2.0f, 6.5f, 0.0f},
        {house(-3, 5, HouseKind::House, Facing::Rotated), -1.5f, 6.0f, 1.5707964f},
        {house(40, 41, HouseKind::Tavern, Facing::Unrotated), 43.5f, 43.0f, 0.0f},
        {house(40, 41, HouseKind::Tavern, Facing::Rotated), 42.0f, 44.5f, 1.5707964f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(static_cast<int>(c.house.kind)) + " " +
                     ::testing::PrintToString(static_cast<int>(c.house.facing)));
        const HousePlacement place = house_placement(c.house);
        EXPECT_FLOAT_EQ(place.centre_x, c.x);
        EXPECT_FLOAT_EQ(place.centre_z, c.z);
        EXPECT_FLOAT_EQ(place.heading, c.heading);
    }
}

TEST(HouseMirror, TilesAtTheIntegerLimitsDoNotOverflow) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    const int32_t bottom = std::numeric_limits<int32_t>::min();
    const HousePlacement high = house_placement(house(top, top, HouseKind::Tavern, Facing::Unrotated));
    // The expected centre is summed in double, which holds the largest tile plus 3.5 exactly, and
    // narrowed to float once at the end. The same sum in 32-bit integers would overflow.
    EXPECT_FLOAT_EQ(high.centre_x, static_cast<float>(static_cast<double>(top) + 3.5));
    EXPECT_FLOAT_EQ(high.centre_z, static_cast<float>(static_cast<double>(top) + 2.0));
    const HousePlacement low = house_placement(house(bottom, bottom, HouseKind::Chapel, Facing::Rotated));
    EXPECT_FLOAT_EQ(low.centre_x, static_cast<float>(static_cast<double>(bottom) + 3.0));
    EXPECT_GT(high.centre_x, 2.0e9f); // not wrapped round to a negative tile

    MirrorApp m;
    // The two limits are put on one tile, so a single building takes both ends through the whole
    // mirroring: the entity id, the placement and the target position.
    m.snapshot().houses.push_back(house(top, bottom, HouseKind::Tavern, Facing::Rotated));
    m.update();
    const Entity e = m.find(EntityId::house(TilePos{top, bottom}));
    ASSERT_FALSE(e.is_null());
    EXPECT_GT(m.get<RenderTarget>(e)->position.x, 2.0e9f);
    EXPECT_LT(m.get<RenderTarget>(e)->position.z, -2.0e9f);
}

TEST(HouseMirror, ARotatedChapelStandsOnItsCentreFacingAQuarterTurn) {
    MirrorApp m;
    m.snapshot().houses.push_back(house(10, 20, HouseKind::Chapel, Facing::Rotated));
    m.update();
    const Entity chapel = m.find(EntityId::house(TilePos{10, 20}));
    ASSERT_FALSE(chapel.is_null());
    // The footprint centre is (13, 22), and the height is read there and not at the corner tile
    // (10, 20). All three numbers are the same floats the mirroring works with, so the checks
    // below can ask for exact equality.
    const glm::vec3 centre{13.0f, map::height_at(13.0f, 22.0f), 22.0f};
    EXPECT_EQ(m.get<RenderTarget>(chapel)->position, centre);
    EXPECT_EQ(m.get<Transform>(chapel)->translation, centre);
    EXPECT_FLOAT_EQ(m.get<YawTarget>(chapel)->yaw, 1.5707964f);
    // A turn about +y by an angle a has sin(a / 2) as its quaternion y. For a quarter turn that is
    // sin(0.785) = 0.7071.
    EXPECT_NEAR(m.get<Transform>(chapel)->rotation.y, 0.70710677f, 1e-6f);
    EXPECT_EQ(m.model_of(chapel), "models/chapel.glb#Scene0");
}

// A building that is demolished and replaced by another between two snapshots shows the new
// one; an unchanged building keeps its entity.
TEST(HouseMirror, ADifferentBuildingAtTheSameTileReplacesTheOldOne) {
    MirrorApp m;
    auto& houses = m.snapshot().houses;
    houses.push_back(house(30, 30, HouseKind::House, Facing::Unrotated));
    m.update();
    const Entity small = m.find(EntityId::house(TilePos{30, 30}));
    // The snapshot is unchanged here, so this update has to recognise the building it already
    // shows and leave its entity alone.
    m.update();
    EXPECT_EQ(m.find(EntityId::house(TilePos{30, 30})), small);

    struct Step {
        HouseKind kind;
        Facing facing;
        const char* model;
        float centre_x;
        float heading;
    };
    // The first step changes the kind, the second just the facing, the third just the kind again,
    // so either change alone must cause a replacement. From tile 30 the centres are 30 + 3.5, 30 +
    // 2 and 30 + 3.
    const Step steps[] = {{HouseKind::Tavern, Facing::Unrotated, "tavern", 33.5f, 0.0f},
                          {HouseKind::Tavern, Facing::Rotated, "tavern", 32.0f, 1.5707964f},
                          {HouseKind::Chapel, Facing::Rotated, "chapel", 33.0f, 1.5707964f}};
    Entity previous = small;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.model);
        // The entry is overwritten between two updates, so the mirroring does not see a frame
        // without a building on this tile.
        houses[0] = house(30, 30, step.kind, step.facing);
        m.update();
        const Entity now = m.find(EntityId::house(TilePos{30, 30}));
        ASSERT_FALSE(now.is_null());
        // Old and new building share one id, since the id is built from the tile alone. A new
        // entity and the death of the old one are what prove the replacement.
        EXPECT_NE(now, previous);
        EXPECT_FALSE(m.world().is_alive(previous));
        EXPECT_EQ(m.model_of(now), std::string("models/") + step.model + ".glb#Scene0");
        EXPECT_FLOAT_EQ(m.get<RenderTarget>(now)->position.x, step.centre_x);
        EXPECT_FLOAT_EQ(m.get<YawTarget>(now)->yaw, step.heading);
        previous = now;
    }
}

TEST(HouseMirror, OfTwoBuildingsListedAtOneTileTheFirstIsShownOnce) {
    MirrorApp m;
    auto& houses = m.snapshot().houses;
    houses.push_back(house(50, 50, HouseKind::Chapel, Facing::Unrotated));
    houses.push_back(house(50, 50, HouseKind::House, Facing::Unrotated));
    // Three frames are run because the second entry is met again in each of them. It must not add
    // an entity, nor replace the chapel in a later frame.
    m.update(3);
    EXPECT_EQ(m.count(EntityIdKind::House), 1u);
    EXPECT_EQ(m.model_of(m.find(EntityId::house(TilePos{50, 50}))), "models/chapel.glb#Scene0");
}

} // namespace
} // namespace velmora::client
