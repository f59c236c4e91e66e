// The HUD harness itself: a resource a test changes between frames is seen as changed by every system
// of the next frame, the one that ran last in the frame before included.
#include "hud_harness.hpp"

#include "state/frame_sets.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::client::testing {
namespace {

// What the probe saw in each frame: whether the weapon grip had changed since its previous run.
struct ChangesSeen {
    std::vector<bool> frames;
};

void weapon_grip_probe(Res<WeaponGrip> grip, ResMut<ChangesSeen> seen) {
    seen->frames.push_back(grip.is_changed());
}

TEST(HudHarness, AResourceChangedBetweenFramesIsChangedForTheFramesLastSystem) {
    HudHarness h;
    h.app.init_resource<ChangesSeen>();
    // Registered after the whole HUD, so that it is the last system of every frame.
    h.app.add_systems(Update, VELMORA_SYSTEM(weapon_grip_probe), in_state(AppState::Game),
                      in_set(FrameSet::Hud));
    h.enter_game();
    ASSERT_EQ(h.app.schedule_order(schedule_key(Update)).back(), "weapon_grip_probe");
    h.frame();
    h.frame();
    h.res<ChangesSeen>().frames.clear();

    h.frame();
    h.res<WeaponGrip>().grip.s = 2.0f;
    h.frame();
    h.frame();
    EXPECT_EQ(h.res<ChangesSeen>().frames, (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace velmora::client::testing
