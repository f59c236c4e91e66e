// Models glide toward their targets, faster the farther behind, snap from afar, and turn the short
// way round.
#include "world/entities/entity_pose.hpp"
#include "world/entities/mirror_harness.hpp"
#include "world/entities/smoothing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::client {
namespace {

using namespace testing;

// Calls the smoothing function directly with a distance, a base speed by kind and a frame time,
// and measures how far the model gets toward its target.
TEST(Smoothing, StepSizeBySpeedDistanceAndFrameTime) {
    struct Case {
        const char* name;
        float distance;
        EntityIdKind kind;
        float dt;
        float moved; // along the way to the target
    };
    // Up to 0.5 units behind, the base speed holds; beyond that, 8 units/s are added per further
    // unit, up to 2.5 times the base. At 2.4 behind a character would reach 6 + 8 x 1.9 = 21.2, so
    // the cap of 15 applies and 0.1 s gives 1.5 units. The rows with 2.4 and 2.6 enclose the
    // distance at which a model jumps.
    const Case cases[] = {
        {"beyond the snap distance: jumps", 3.0f, EntityIdKind::Character, 0.01f, 3.0f},
        {"a mob beyond it jumps too", 2.6f, EntityIdKind::Mob, 0.01f, 2.6f},
        {"2.4 behind: a character at its cap of 15/s", 2.4f, EntityIdKind::Character, 0.1f, 1.5f},
        {"2.4 behind: a mob at its cap of 2.5/s", 2.4f, EntityIdKind::Mob, 0.1f, 0.25f},
        {"1.0 behind: a character at 6 + 8 x 0.5", 1.0f, EntityIdKind::Character, 0.1f, 1.0f},
        {"0.6 behind: a mob at 1 + 8 x 0.1", 0.6f, EntityIdKind::Mob, 0.1f, 0.18f},
        {"close: an NPC at 6/s", 0.4f, EntityIdKind::Npc, 0.05f, 0.3f},
        {"close: a mob at 1/s", 0.4f, EntityIdKind::Mob, 0.05f, 0.05f},
        {"never beyond the target", 0.2f, EntityIdKind::House, 1.0f, 0.2f},
        {"inside the dead zone nothing moves", 0.00009f, EntityIdKind::Character, 0.1f, 0.0f},
        {"zero frame time: nothing moves", 2.0f, EntityIdKind::Character, 0.0f, 0.0f},
    };
    const glm::vec3 from{10.0f, 2.0f, -4.0f};
    const glm::vec3 direction = glm::normalize(glm::vec3{0.6f, 0.0f, 0.8f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 target = from + direction * c.distance;
        const glm::vec3 got = smooth_position(from, target, base_speed(c.kind), c.dt);
        // The dot product measures progress along the way and the cross product any drift to the
        // side. Both are needed: a model could cover the right length in the wrong direction.
        EXPECT_NEAR(glm::dot(got - from, direction), c.moved, 1e-5f);
        EXPECT_NEAR(glm::length(glm::cross(got - from, direction)), 0.0f, 1e-5f);
    }
}

TEST(Smoothing, AModelThatIsNowhereJumpsToItsTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 target{1.0f, 2.0f, 3.0f};
    // A distance taken from a place that is not a number is itself not a number, and a glide built
    // on it would never recover. The target is returned instead, and likewise for the heading.
    EXPECT_EQ(smooth_position({nan, 0.0f, 0.0f}, target, 6.0f, 0.1f), target);
    EXPECT_FLOAT_EQ(turn_toward(nan, 0.5f, 0.2f), 0.5f);
}

TEST(Smoothing, HeadingsTurnTheShortWayRound) {
    struct Case {
        float from;
        float to;
        float difference;
    };
    // The plain difference is brought into half a turn either way. From -3 to 3 it is 6, and 6 -
    // 6.2831853 = -0.2831853; from 1 to -20 it is -21, and three full turns added give about
    // -2.15. The huge last value shows that the result stays bounded whatever the size of the
    // input.
    const Case cases[] = {{-3.0f, 3.0f, -0.2831853f},
                          {3.0f, -3.0f, 0.2831853f},
                          {0.5f, 1.0f, 0.5f},
                          {0.0f, 6.2831855f * 3.0f + 0.25f, 0.25f},
                          {1.0f, -20.0f, -21.0f + 6.2831855f * 3.0f},
                          {0.0f, 1.0e30f, std::remainder(1.0e30f, 6.2831855f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        const float d = heading_difference(c.from, c.to);
        EXPECT_NEAR(d, c.difference, 1e-4f);
        EXPECT_LE(std::abs(d), 3.1415927f);
    }
    // The third argument is a share of the short difference and not an angle: half of -0.2831853
    // takes -3.0 to about -3.1416.
    EXPECT_NEAR(turn_toward(-3.0f, 3.0f, 0.5f), -3.0f - 0.2831853f * 0.5f, 1e-5f);
}

TEST(Smoothing, ThePerFrameSystemMovesAndTurnsEverythingButCorpses) {
    MirrorApp m(0.1);
    m.world_state().received = false; // no snapshot: the mirroring leaves these entities alone
    World& w = m.world();
    const glm::vec3 target{100.0f, 5.0f, 100.0f};
    const glm::vec3 start{99.0f, 5.0f, 100.0f};
    const Entity walker = w.spawn(EntityId::character("cid:eve"), RenderTarget{target}, YawTarget{3.0f},
                                  Transform{start, yaw_rotation(-3.0f), glm::vec3(1.0f)});
    // Starts with a tilt of 0.4 on purpose, so that the check further down has something to see
    // removed.
    const Entity troll = w.spawn(EntityId::mob(4), RenderTarget{target}, YawTarget{0.0f},
                                 Transform{start, yaw_tilt_rotation(0.0f, 0.4f), glm::vec3(1.0f)});
    // The corpse lies turned by a quarter while its yaw target is 0, and it stands one unit from
    // its place target. If the system touched it, both place and rotation would change.
    const glm::quat lying = corpse_lying_rotation(1.5707964f);
    const Entity body = w.spawn(EntityId::corpse(6), RenderTarget{target}, YawTarget{0.0f},
                                Transform{start, lying, glm::vec3(0.9f)});
    m.update(); // first frame: no time has passed
    EXPECT_EQ(w.get<Transform>(walker)->translation, start);
    EXPECT_NEAR(heading_of(w.get<Transform>(walker)->rotation), -3.0f, 1e-5f);

    m.update(); // 0.1 s
    // The share of the turn made in this frame: 12 per second over 0.1 s gives 1 - exp(-1.2),
    // about 0.70. The walker's heading thus goes from -3.0 to about -3.198.
    const float k = 1.0f - std::exp(-1.2f);
    // 1 unit behind: a character at 6 + 8 x 0.5 = 10 units/s covers it; a mob at its cap of 2.5.
    EXPECT_NEAR(w.get<Transform>(walker)->translation.x, 100.0f, 1e-5f);
    EXPECT_NEAR(w.get<Transform>(troll)->translation.x, 99.25f, 1e-5f);
    // Turning from -3.0 toward 3.0 goes down through -pi, where the heading reads as near +pi.
    EXPECT_NEAR(heading_difference(-3.0f - 0.2831853f * k, heading_of(w.get<Transform>(walker)->rotation)),
                0.0f, 1e-5f);
    // Any tilt is dropped: the rotation is about +y alone.
    const glm::quat troll_rotation = w.get<Transform>(troll)->rotation;
    EXPECT_NEAR(troll_rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(troll_rotation.z, 0.0f, 1e-6f);
    // Corpses stay as they are.
    EXPECT_EQ(w.get<Transform>(body)->translation, start);
    // Exact equality is right here, because a corpse's transform must not be written at all, not
    // even with nearly the same value.
    EXPECT_EQ(w.get<Transform>(body)->rotation, lying);
}

} // namespace
} // namespace velmora::client
