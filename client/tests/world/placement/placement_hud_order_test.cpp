// A placement in progress beside the HUD's keys: Escape ends the placement and nothing else, which
// holds only while the HUD looks at the placement before the placement ends.
#include "ui/hud/hud_plugin.hpp"
#include "ui/hud/hud_state.hpp"
#include "world/input/input_systems.hpp"
#include "world/placement/placement_systems.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/world_assets.hpp"

#include "ui/hud/hud_harness.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

TEST(PlacementBesideTheHud, EscapeEndsThePlacementWithoutAlsoWorkingTheHudsEscapeChain) {
    testing::HudHarness h;
    add_world_input_systems(h.app);
    add_placement_systems(h.app);
    h.app.insert_resource(WorldAssets{});
    h.connect();
    h.enter_game();
    h.res<HudFlags>().inventory_open = true; // the first thing the HUD's Escape would close
    h.res<CurrentTarget>() = CurrentTarget{"7", proto::TargetType::Mob};
    PlacingDeed& placing = h.res<PlacingDeed>();
    placing.kind = proto::HouseKind::Chapel;
    placing.active = true;

    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(h.res<PlacingDeed>().active);
    EXPECT_TRUE(h.res<HudFlags>().inventory_open);
    EXPECT_FALSE(h.res<HudFlags>().pause_open);
    EXPECT_EQ(h.res<CurrentTarget>().id, "7");
    EXPECT_TRUE(h.sent().empty());

    // The next Escape is the HUD's again.
    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(h.res<HudFlags>().inventory_open);
}

} // namespace
} // namespace velmora::client
