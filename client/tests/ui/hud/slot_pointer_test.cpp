// Slot presses, right-clicks and drops through the real pointer path: each acts on the cell where
// its button change was made, even when the frame that reads it comes after the pointer moved on.
#include "hud_harness.hpp"
#include "record_builders.hpp"

#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"

#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;

class SlotPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        h.app.add_plugins(ui::UiPlugin{settings});
        h.connect();
        h.enter_game();
        proto::Inventory inventory;
        inventory.slots.resize(20);
        inventory.slots[2] = stack_of("Bread", 7);
        inventory.slots[5] = stack_of("Cheese", 3);
        h.res<PlayerData>().inventory = inventory;
        h.res<HudFlags>().inventory_open = true;
        h.frame();
        h.frame(); // laid out
        for (const Entity e : h.all_with<InvSlot>()) {
            const auto* computed = h.world().get<ui::ComputedNode>(e);
            ASSERT_NE(computed, nullptr);
            cells[h.world().get<InvSlot>(e)->index] = std::pair{computed->rect.x + computed->rect.width / 2,
                                                                computed->rect.y + computed->rect.height / 2};
        }
        ASSERT_GE(cells.size(), 9u);
        (void)h.sent();
    }
    // One frame in which `button` changed at `at` while the cursor has already moved to `cursor`.
    void change(MouseButton button, bool pressed, std::pair<float, float> at,
                std::pair<float, float> cursor) {
        h.res<Window>().cursor_position = cursor;
        h.res<Messages<MouseButtonInput>>().write(MouseButtonInput{button, pressed, 1, at});
        h.frame();
    }

    HudHarness h;
    std::map<std::uint64_t, std::pair<float, float>> cells; // inventory index -> centre
};

TEST_F(SlotPointer, APressPicksUpFromTheCellItWasMadeOn) {
    change(MouseButton::Left, true, cells.at(2), cells.at(5));
    EXPECT_EQ(h.res<HeldItem>().index, 2u);
    EXPECT_EQ(h.res<HeldItem>().stack, stack_of("Bread", 7));
}

TEST_F(SlotPointer, AReleaseDropsOnTheCellItWasMadeOn) {
    change(MouseButton::Left, true, cells.at(2), cells.at(2));
    change(MouseButton::Left, false, cells.at(8), cells.at(5));
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::MoveItem{2, 8, 7}}));
    EXPECT_FALSE(h.res<HeldItem>().holding());
}

TEST_F(SlotPointer, ARightClickUsesTheItemOfTheCellItWasMadeOn) {
    change(MouseButton::Right, true, cells.at(2), cells.at(5));
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::UseItem{2}}));
    change(MouseButton::Right, false, cells.at(5), cells.at(5));
    EXPECT_TRUE(h.sent().empty());
}

} // namespace
} // namespace velmora::client::testing
