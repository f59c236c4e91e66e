// The walking flag: on while the target moves, for a short moment after it stops, and as long as
// the model is visibly behind.
#include "world/entities/mirror_harness.hpp"
#include "world/entities/moving_rule.hpp"
#include "world/mirror_components.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using namespace testing;

TEST(MovingRule, TargetShiftStillTimeAndModelLagDecide) {
    struct Case {
        const char* name;
        Moving before;
        float shift_sq;
        float lag_sq;
        float dt;
        Moving after;
    };
    const Case cases[] = {
        {"a target move restarts the count", {0.5f, false}, 2e-6f, 0.0f, 0.1f, {0.0f, true}},
        {"a shift of 0.001 units or less is no move", {0.05f, true}, 1e-6f, 0.0f, 0.1f, {0.15f, true}},
        {"still time crosses 0.18", {0.15f, true}, 0.0f, 0.0f, 0.05f, {0.2f, false}},
        {"a lagging model keeps walking", {0.5f, true}, 0.0f, 0.0041f, 0.05f, {0.55f, true}},
        {"a model at 0.004 squared is close enough", {0.5f, true}, 0.0f, 0.004f, 0.05f, {0.55f, false}},
        {"zero dt keeps the count", {0.1f, false}, 0.0f, 0.0f, 0.0f, {0.1f, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Moving m = c.before;
        update_moving(m, c.shift_sq, c.lag_sq, c.dt);
        EXPECT_NEAR(m.still_time, c.after.still_time, 1e-6f);
        EXPECT_EQ(m.moving, c.after.moving);
    }
}

// Frames of 0.05 s: the walk goes on for the frames whose accumulated still time is below 0.18.
TEST(MovingRule, ACharacterThatStopsWalksOnFor018SecondsOfFrameTime) {
    MirrorApp m(0.05);
    auto& chars = m.snapshot().characters;
    chars.insert_or_assign("cid:eve", character(100.0f, 100.0f));
    m.update(2);
    const Entity eve = m.find(EntityId::character("cid:eve"));
    ASSERT_FALSE(eve.is_null());

    entry(chars, std::string("cid:eve")).pos = {100.3f, 100.0f};
    m.update();
    EXPECT_TRUE(m.get<Moving>(eve)->moving);
    EXPECT_EQ(m.get<Moving>(eve)->still_time, 0.0f);
    // The model glides 0.3 units at 6 units/s: it arrives within this frame and the next.
    const bool expected[] = {true, true, true, false, false};
    float still = 0.0f;
    for (const bool walking : expected) {
        m.update();
        still += 0.05f;
        SCOPED_TRACE(still);
        EXPECT_NEAR(m.get<Moving>(eve)->still_time, still, 1e-5f);
        EXPECT_EQ(m.get<Moving>(eve)->moving, walking);
    }

    // A new move restarts the count.
    entry(chars, std::string("cid:eve")).pos = {100.3f, 100.002f};
    m.update();
    EXPECT_EQ(m.get<Moving>(eve)->still_time, 0.0f);
    EXPECT_TRUE(m.get<Moving>(eve)->moving);
}

// A model held far behind its target (a mob at 1 unit/s) keeps walking after the still time.
TEST(MovingRule, ALaggingMobKeepsWalkingUntilItIsClose) {
    MirrorApp m(0.05);
    auto& mobs = m.snapshot().mobs;
    mobs.insert_or_assign(8u, mob(8, proto::MobKind::Troll, 140.0f, 140.0f));
    m.update(2);
    const Entity troll = m.find(EntityId::mob(8));
    entry(mobs, 8u).pos = {140.4f, 140.0f};
    m.update();
    // 0.4 units at 1 unit/s take 8 frames; the still time passes 0.18 after 4.
    int walking_frames = 0;
    for (int frame = 0; frame < 12 && m.get<Moving>(troll)->moving; ++frame) {
        m.update();
        ++walking_frames;
    }
    EXPECT_GT(m.get<Moving>(troll)->still_time, 0.18f);
    EXPECT_FALSE(m.get<Moving>(troll)->moving);
    EXPECT_GE(walking_frames, 6);
    EXPECT_LE(walking_frames, 8);
}

} // namespace
} // namespace velmora::client
