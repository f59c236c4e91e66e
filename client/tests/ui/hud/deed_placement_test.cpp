// Using a deed from the inventory starts the world's house placement, and the right-click that
// used it does not also cancel it.
#include "hud_harness.hpp"
#include "record_builders.hpp"

#include "ui/hud/slots/slot_components.hpp"
#include "world/input/input_systems.hpp"
#include "world/placement/placement_systems.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/world_assets.hpp"

#include <gtest/gtest.h>

namespace velmora::client::testing {
namespace {

// A right press made on `cell`, or on the world when there is none.
void right_click(HudHarness& h, std::optional<Entity> cell) {
    std::vector<Entity> under;
    if (cell) {
        h.set_right_interaction(*cell, Interaction::Pressed);
        under.push_back(*cell);
    }
    h.pointer_edge(MouseButton::Right, true, std::pair{200.0f, 150.0f}, under);
    h.frame();
    if (cell) {
        h.set_right_interaction(*cell, Interaction::Hovered);
    }
}

TEST(DeedPlacement, TheRightClickOnADeedStartsAPlacementThatOnlyALaterRightClickEnds) {
    HudHarness h;
    add_world_input_systems(h.app);
    add_placement_systems(h.app);
    h.app.insert_resource(WorldAssets{});
    h.connect();
    h.enter_game();
    proto::Inventory inventory;
    inventory.slots = {std::nullopt, stack_of("Chapel_Deed", 1)};
    h.res<PlayerData>().inventory = inventory;
    const Entity cell = h.world().spawn(Node{}, Interaction::Hovered, RightInteraction{}, InvSlot{1});

    right_click(h, cell);
    h.frame();
    h.frame();
    EXPECT_TRUE(h.res<PlacingDeed>().active);
    EXPECT_EQ(h.res<PlacingDeed>().kind, proto::HouseKind::Chapel);
    EXPECT_FALSE(h.res<PlacingDeed>().just_started) << "the placement took its one-frame guard";

    h.world().despawn(cell);
    right_click(h, std::nullopt);
    EXPECT_FALSE(h.res<PlacingDeed>().active);
    EXPECT_TRUE(h.sent().empty());
}

} // namespace
} // namespace velmora::client::testing
