// How a corpse is placed: falling when its monster vanished nearby in the same snapshot, lying
// from the start otherwise, facing one of four quarter turns by its number.
#include "map/map_queries.hpp"
#include "world/entities/corpse_components.hpp"
#include "world/entities/entity_pose.hpp"
#include "world/entities/mirror_harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace velmora::client {
namespace {

using namespace testing;
using proto::MobKind;

// Feeds hand-made snapshots of mobs and corpses to a MirrorApp and inspects the entities that its
// updates produce. What matters is the difference between consecutive snapshots, so a monster has
// to be mirrored by one update before its removal can be noticed in the next. CorpseTumble on a
// body means that it falls; without it the body must already have its lying rotation. This helper
// takes the absolute dot product because a quaternion and its negative describe the same rotation.
void expect_same_rotation(const glm::quat& got, const glm::quat& want) {
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f)
        << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w << ")";
}

TEST(CorpseMirror, ABodyFallsOnlyWhereAMonsterVanishedWithinThreeUnitsInTheSameFrame) {
    struct Case {
        const char* name;
        float dx; // the corpse's offset from the vanished monster along x
        bool monster_leaves;
        bool falls;
    };
    const Case cases[] = {
        {"on the spot", 0.0f, true, true},
        {"2.9 units away", 2.9f, true, true},
        {"3.1 units away", 3.1f, true, false},
        {"the monster is still there", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MirrorApp m;
        auto& s = m.snapshot();
        // Flat enough here that the heights differ by far less than the margins above.
        s.mobs.insert_or_assign(31u, mob(31, MobKind::Ghoul, 120.0f, 120.0f));
        // A bystander that stays throughout, 40 units from the ghoul and so out of reach of every
        // case.
        s.mobs.insert_or_assign(32u, mob(32, MobKind::Troll, 160.0f, 120.0f));
        m.update();
        if (c.monster_leaves) {
            erase_key(s.mobs, 31u);
        }
        // Added before the same update that sees the monster gone, which is what ties the body to
        // it.
        s.corpses.insert_or_assign(500u, corpse(500, MobKind::Ghoul, 120.0f + c.dx, 120.0f));
        m.update();
        const Entity body = m.find(EntityId::corpse(500));
        ASSERT_FALSE(body.is_null());
        EXPECT_EQ(m.find(EntityId::mob(31)).is_null(), c.monster_leaves);
        EXPECT_EQ(m.has<CorpseTumble>(body), c.falls);
        if (!c.falls) {
            // Number 500 is divisible by 4, so its heading is 0.
            expect_same_rotation(m.get<Transform>(body)->rotation, corpse_lying_rotation(0.0f));
        }
    }
}

TEST(CorpseMirror, ABodyAppearingAFrameAfterItsMonsterVanishedLiesFromTheStart) {
    MirrorApp m;
    auto& s = m.snapshot();
    s.mobs.insert_or_assign(31u, mob(31, MobKind::Ghoul, 120.0f, 120.0f));
    m.update();
    erase_key(s.mobs, 31u);
    // This update uses up the disappearance: the corpse arrives one snapshot later, and even at
    // the very same spot it gets no fall.
    m.update();
    s.corpses.insert_or_assign(500u, corpse(500, MobKind::Ghoul, 120.0f, 120.0f));
    m.update();
    EXPECT_FALSE(m.has<CorpseTumble>(m.find(EntityId::corpse(500))));
}

TEST(CorpseMirror, TheLowTwoBitsOfTheNumberChooseTheHeading) {
    MirrorApp m;
    struct Case {
        std::uint32_t number;
        float yaw;
    };
    // The heading is the number modulo 4 times a quarter turn: 7 gives 3 x 1.5708 = 4.7124. The
    // largest values check that the high bits have no influence.
    const Case cases[] = {{4, 0.0f},      {5, 1.5707964f},          {6, 3.1415927f},
                          {7, 4.712389f}, {0xFFFFFFFFu, 4.712389f}, {0xFFFFFFFCu, 0.0f}};
    float x = 60.0f;
    for (const Case& c : cases) {
        m.snapshot().corpses.insert_or_assign(c.number, corpse(c.number, MobKind::Orc, x, 60.0f));
        x += 5.0f;
    }
    m.update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Entity body = m.find(EntityId::corpse(c.number));
        ASSERT_FALSE(body.is_null());
        EXPECT_FLOAT_EQ(m.get<YawTarget>(body)->yaw, c.yaw);
        // Lying: the heading about +y, then face down about the body's own x axis.
        const float s = std::sin(c.yaw / 2.0f);
        const float co = std::cos(c.yaw / 2.0f);
        const float k = 0.70710677f;
        // The arguments are w, x, y, z of the yaw multiplied by a quarter turn backwards about x.
        // For number 5 both s and co are 0.7071, giving 0.5, -0.5, 0.5, 0.5.
        expect_same_rotation(m.get<Transform>(body)->rotation, glm::quat(co * k, -co * k, s * k, s * k));
    }
}

TEST(CorpseMirror, ABodyIsPlacedOnceAndNeverUpdated) {
    MirrorApp m;
    auto& s = m.snapshot();
    s.corpses.insert_or_assign(12u, corpse(12, MobKind::Orc, 70.0f, 71.0f));
    m.update();
    const Entity body = m.find(EntityId::corpse(12));
    // Kind and position change under an unchanged number; the entity, its position and its model
    // must all stay those of the first snapshot.
    entry(s.corpses, 12u) = corpse(12, MobKind::Lich, 75.0f, 76.0f);
    m.update();
    EXPECT_EQ(m.find(EntityId::corpse(12)), body);
    EXPECT_FLOAT_EQ(m.get<RenderTarget>(body)->position.x, 70.0f);
    EXPECT_EQ(m.model_of(body), "models/orc.glb#Scene0");
}

} // namespace
} // namespace velmora::client
