// Releasing a held stack: the message each target and source call for, the order of the target
// kinds, the hand emptied on every release, and the picture of the held item.
#include "slot_fixture.hpp"
#include "wire_bytes.hpp"

#include "rules/item_def.hpp"
#include "rules/item_stack.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/icon_paths.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmora::client::testing {
namespace {

// Drives the slot code through SlotFixture: a test puts a HeldItem in the hand, spawns a bare
// control as the target, releases the left button over it and compares the messages sent. The
// source of the held item and the kind of target together choose the message, and some pairs
// choose none. Whatever was sent, the hand must be empty afterwards, or the next click would drop
// the same item again. HeldPicture, further down, watches the icon that follows the cursor.
class HeldDrop : public SlotFixture {};

TEST_F(HeldDrop, EachReleaseSendsWhatItsTargetAndSourceCallForAndEmptiesTheHand) {
    // The constant is the slot the stack came from, and the stack's count is the amount in hand.
    // Messages that carry an amount take it from the hand.
    const HeldItem bread_7 = held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7));
    // A split holds one piece while the rest stays in its cell, so its messages must say 1 and not
    // the size of the cell's stack.
    const HeldItem split_bread = held_from(HeldSource::Inventory, BREAD_5, stack_of("Bread", 1));
    const HeldItem pickaxe = held_from(HeldSource::Inventory, PICKAXE, stack_of("Pickaxe_01", 1));
    // Stands for an inventory that shrank while the item was in the hand: the slot lies past its
    // end, so nothing may be sent for it.
    const HeldItem stale = held_from(HeldSource::Inventory, INVENTORY_SIZE + 2, stack_of("Bread", 3));
    // A worn item is identified by its EquipSlot, which reaches the message as a name such as
    // "Head"; the slot number 0 does not appear there.
    const HeldItem worn_head =
        held_from(HeldSource::Equipment, 0, rules::make_item_stack("Axe_01", 1), EquipSlot::Head);
    const HeldItem chest_cheese = held_from(HeldSource::Chest, CHEST_CHEESE_4, stack_of("Cheese", 4));
    const HeldItem house_bread = held_from(HeldSource::HouseChest, HOUSE_BREAD_2, stack_of("Bread", 2));
    using Spawn = std::function<Entity(SlotFixture&)>;
    // Targets are functions and not entities, so each control is spawned only when its case runs
    // and is the only target of its release.
    const Spawn inv_9 = [](SlotFixture& f) { return f.spawn_control(InvSlot{9}); };
    // INVENTORY_SIZE is the first index past the end, since slots count from 0.
    const Spawn inv_beyond = [](SlotFixture& f) { return f.spawn_control(InvSlot{INVENTORY_SIZE}); };
    const Spawn finger = [](SlotFixture& f) { return f.spawn_control(EquipSlotButton{EquipSlot::Finger1}); };
    const Spawn main_hand = [](SlotFixture& f) {
        return f.spawn_control(EquipSlotButton{EquipSlot::MainHand});
    };
    const Spawn chest_pane = [](SlotFixture& f) { return f.spawn_control(ChestPane{}); };
    const Spawn chest_cell = [](SlotFixture& f) { return f.spawn_control(ChestSlot{3}); };
    const Spawn house_pane = [](SlotFixture& f) { return f.spawn_control(HouseChestPane{}); };
    const Spawn house_cell = [](SlotFixture& f) { return f.spawn_control(HouseChestSlot{2}); };
    const Spawn sell_pane = [](SlotFixture& f) { return f.spawn_control(SellPane{}); };
    const Spawn buyback_cell = [](SlotFixture& f) { return f.spawn_control(BuybackSlot{0}); };
    // An empty function means that no control lies under the cursor; the loop tests for it before
    // calling.
    const Spawn world = nullptr;
    struct Case {
        const char* name;
        HeldItem held;
        Spawn target;
        std::vector<CM> sent;
    };
    // Things to notice in the table: dropping a stack on its own cell still sends a move, a
    // buyback cell sells just as the sell pane does, and SellItem names a slot but no amount. The
    // pairs with an empty list, such as chest to equipment or chest to chest, have no message of
    // their own.
    const std::vector<Case> cases = {
        {"inventory onto another cell", bread_7, inv_9, {CM::MoveItem{BREAD_7, 9, 7}}},
        {"inventory onto its own cell",
         bread_7,
         [](SlotFixture& f) { return f.spawn_control(InvSlot{BREAD_7}); },
         {CM::MoveItem{BREAD_7, BREAD_7, 7}}},
        {"a split moves one", split_bread, inv_9, {CM::MoveItem{BREAD_5, 9, 1}}},
        {"onto a cell the inventory lacks", bread_7, inv_beyond, {}},
        {"from a slot the inventory no longer has", stale, inv_9, {}},
        {"worn item onto the inventory", worn_head, inv_9, {CM::UnequipItem{"Head"}}},
        {"trade chest onto the inventory", chest_cheese, inv_9, {CM::ChestTakeItem{CHEST_CHEESE_4, 4}}},
        {"house chest onto the inventory",
         house_bread,
         inv_9,
         {CM::HouseChestTakeItem{120, 340, HOUSE_BREAD_2, 2}}},
        {"inventory onto equipment", pickaxe, main_hand, {CM::EquipItem{PICKAXE, "MainHand"}}},
        {"worn item onto another slot", worn_head, finger, {CM::SwapEquipment{"Head", "Finger1"}}},
        {"trade chest onto equipment", chest_cheese, finger, {}},
        {"house chest onto equipment", house_bread, finger, {}},
        {"inventory onto the trade chest pane", bread_7, chest_pane, {CM::ChestPutItem{BREAD_7, 7}}},
        {"a split onto a trade chest cell puts one", split_bread, chest_cell, {CM::ChestPutItem{BREAD_5, 1}}},
        {"worn item onto the trade chest", worn_head, chest_pane, {}},
        {"trade chest onto itself", chest_cheese, chest_cell, {}},
        {"inventory onto the house chest pane",
         bread_7,
         house_pane,
         {CM::HouseChestPutItem{120, 340, BREAD_7, 7}}},
        {"a split onto a house chest cell stores one",
         split_bread,
         house_cell,
         {CM::HouseChestPutItem{120, 340, BREAD_5, 1}}},
        {"trade chest onto the house chest", chest_cheese, house_pane, {}},
        {"inventory onto the sell pane", bread_7, sell_pane, {CM::SellItem{"vendor_cloth", BREAD_7}}},
        {"inventory onto a buyback cell", pickaxe, buyback_cell, {CM::SellItem{"vendor_cloth", PICKAXE}}},
        {"worn item onto the sell pane", worn_head, sell_pane, {}},
        {"inventory over the world", bread_7, world, {}},
        {"worn item over the world", worn_head, world, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.held);
        const std::optional<Entity> target = c.target ? std::optional<Entity>(c.target(*this)) : std::nullopt;
        left_release(target);
        // The control is removed before the next case, so targets do not pile up in the world.
        if (target) {
            h.world().despawn(*target);
        }
        EXPECT_EQ(sent().messages, c.sent);
        // Checked for the silent cases as well: a drop that sends nothing still lets go of the
        // item.
        EXPECT_FALSE(held().holding());
        EXPECT_FALSE(held().stack.has_value());
    }
}

TEST_F(HeldDrop, TheFirstTargetKindInTheFixedOrderDecidesAndShiftPlaysNoPart) {
    // An inventory cell and the trade chest pane are both where the button came up: the cell decides.
    const Entity pane = spawn_control(ChestPane{});
    // The cell is spawned after the pane and listed after it in the release, so neither order can
    // explain why it wins. Had the pane decided, the message would be a ChestPutItem.
    const Entity cell = spawn_control(InvSlot{8});
    hold(held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
    // With shift down the release still moves all 7, exactly as it does without it.
    shift(true);
    left_release_over({pane, cell});
    shift(false);
    EXPECT_EQ(sent().messages, (std::vector<CM>{CM::MoveItem{BREAD_7, 8, 7}}));
}

TEST_F(HeldDrop, WithoutAVendorOrAHouseChestTheirDropsSendNothing) {
    // SellItem needs the vendor's id and the house chest messages need the chest's two
    // coordinates. With both gone, there is nothing to fill those fields with.
    h.res<HudFlags>().vendor.reset();
    h.res<HudFlags>().house_chest.reset();
    for (Entity target :
         {spawn_control(SellPane{}), spawn_control(HouseChestPane{}), spawn_control(InvSlot{9})}) {
        // The inventory cell is the target for the opposite direction, taking out of the house
        // chest, so that round must hold a house chest item. The two panes receive an inventory
        // item.
        const bool from_house = h.world().get<InvSlot>(target) != nullptr;
        hold(from_house ? held_from(HeldSource::HouseChest, HOUSE_BREAD_2, stack_of("Bread", 2))
                        : held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
        left_release(target);
        EXPECT_TRUE(sent().bytes.empty());
        EXPECT_FALSE(held().holding());
    }
}

TEST_F(HeldDrop, ASellGoesOutWithTheProtocolsBytes) {
    hold(held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
    // All 7 loaves are in the hand, yet the bytes hold only the slot, which leaves the amount out
    // of the client's message.
    left_release(spawn_control(SellPane{}));
    // SellItem (16): the vendor id, then the slot number 2.
    EXPECT_EQ(sent().bytes, WireBytes{16}.text("vendor_cloth").raw({2}).frame());
}

TEST_F(HeldDrop, TheHandStaysFullWhileTheButtonIsDown) {
    const Entity cell = spawn_control(InvSlot{9});
    hold(held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
    h.set_interaction(cell, Interaction::Hovered);
    // This is the button going down, not coming up. Two frames follow to show that neither the
    // press nor holding it counts as a drop.
    h.pointer_edge(MouseButton::Left, true, PLACE, {cell});
    h.frame();
    h.frame();
    EXPECT_TRUE(held().holding());
    EXPECT_TRUE(sent().bytes.empty());
}

// Both helpers look the entity up again on each call, so a test reads the state after the latest
// frame. icon() gives a pointer because the picture may have no IconPath yet.
class HeldPicture : public SlotFixture {
  protected:
    Node& picture() { return *h.world().get_mut<Node>(h.one_with<HeldItemVisual>()); }
    const IconPath* icon() { return h.world().get<IconPath>(h.one_with<HeldItemVisual>()); }
};

TEST_F(HeldPicture, ShowsTheHeldItemsIconFollowsTheCursorAndHidesOnTheRelease) {
    Window& window = h.res<Window>();
    // At scale 2 the 1600 by 900 drawable is 800 by 450 in the cursor's units. The picture sits 6
    // px right of and below the cursor: 300.5 + 6 = 306.5 and 120 + 6 = 126.
    window.drawable_width = 1600;
    window.drawable_height = 900;
    window.scale_factor = 2.0;
    window.cursor_position = std::pair{300.5f, 120.0f};
    hold(held_from(HeldSource::Inventory, PICKAXE, stack_of("Pickaxe_01", 1)));
    h.frame();
    EXPECT_EQ(picture().display, Display::Flex);
    EXPECT_EQ(picture().left, px(306.5f));
    EXPECT_EQ(picture().top, px(126.0f));
    ASSERT_NE(icon(), nullptr);
    EXPECT_EQ(icon()->path, item_icon_path(rules::item_def("Pickaxe_01")->icon));

    // 800 is the first x outside the window, since 800 * 2 reaches the full drawable width of
    // 1600.
    window.cursor_position = std::pair{800.0f, 10.0f}; // right of the drawable area at scale 2
    h.frame();
    EXPECT_EQ(picture().left, px(306.5f)) << "a cursor outside the window leaves the picture";

    // No extra frame is run before the check, so hiding must happen in the frame that handles the
    // release.
    left_release(std::nullopt);
    EXPECT_EQ(picture().display, Display::None) << "released over the world: gone in the same frame";
}

TEST_F(HeldPicture, AnItemTheTableLacksKeepsThePreviousIconAndAHeldWornItemWithoutAStackShowsNone) {
    hold(held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
    h.frame();
    // A copy of the path, because the component itself may change when the next item is held.
    const std::string bread_icon = icon()->path;
    // The item table gives no icon for this name. The picture stays visible with the bread icon,
    // so the player still sees that the hand is full.
    hold(held_from(HeldSource::Inventory, UNKNOWN_3, stack_of("Mystery_Hat", 1)));
    h.frame();
    EXPECT_EQ(picture().display, Display::Flex);
    EXPECT_EQ(icon()->path, bread_icon);
    // Here the hand has a source but no stack, so there is no item to draw and the picture hides.
    hold(held_from(HeldSource::Equipment, 0, std::nullopt, EquipSlot::Finger1));
    h.frame();
    EXPECT_EQ(picture().display, Display::None);
}

} // namespace
} // namespace velmora::client::testing
