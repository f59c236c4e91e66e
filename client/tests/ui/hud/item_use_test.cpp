// Right-clicks on slots (use, equip, unequip, take, loot, split, start a house placement) and the
// Vendor window's tabs.
#include "slot_fixture.hpp"
#include "wire_bytes.hpp"

#include "rules/item_stack.hpp"
#include "world/placement/placing_deed.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmora::client::testing {
namespace {

// Checks what a right-click on a slot does and how the Vendor tabs react to presses. A test spawns
// bare slot entities, sets their button state as the UI would, runs the click and then looks at
// the messages sent, the stack in the hand or the placement state. One slot acts per click, picked
// by kind in a fixed order and not by spawn order. The inventory contents and slot constants come
// from the fixture, and state left by one click has to be cleared before the next.
class ItemUse : public SlotFixture {};

// Runs a table of clicks against one fixture. Each row is spawned, pressed, clicked and removed
// again, so the rows stay independent of each other.
TEST_F(ItemUse, ARightClickActsOnTheFirstPressedSlotByKind) {
    using Spawn = std::function<std::vector<Entity>(SlotFixture&)>;
    struct Case {
        const char* name;
        Spawn pressed; // the slots the UI shows pressed by the right button
        bool shift;
        std::vector<CM> sent;
        std::optional<proto::ItemStack> held_stack;
    };
    // Wraps a single component in a function that spawns it later, as the table is built before
    // any row's entities should exist. The component is captured by value because the function
    // outlives this call.
    auto one = [](auto component) {
        return Spawn([component](SlotFixture& f) { return std::vector<Entity>{f.spawn_control(component)}; });
    };
    const std::vector<Case> cases = {
        {"bread is eaten", one(InvSlot{BREAD_5}), false, {CM::UseItem{BREAD_5}}, std::nullopt},
        {"Shift splits one bread into the hand",
         one(InvSlot{BREAD_5}),
         true,
         {},
         rules::make_item_stack("Bread", 1)},
        {"Shift on a single cheese eats it",
         one(InvSlot{CHEESE_1}),
         true,
         {CM::UseItem{CHEESE_1}},
         std::nullopt},
        {"Shift on an unknown stack splits one, not a stack of none",
         one(InvSlot{UNKNOWN_3}),
         true,
         {},
         stack_of("Mystery_Hat", 1)},
        {"an unknown stack does nothing", one(InvSlot{UNKNOWN_3}), false, {}, std::nullopt},
        {"gear is equipped where the server likes",
         one(InvSlot{PICKAXE}),
         false,
         {CM::EquipItem{PICKAXE, ""}},
         std::nullopt},
        {"a material does nothing", one(InvSlot{LOGS}), false, {}, std::nullopt},
        {"an empty inventory cell passes on to the equipment button",
         [](SlotFixture& f) {
             // Both slots are pressed. The empty cell has nothing to use, so the search goes on to
             // the next kind.
             return std::vector<Entity>{f.spawn_control(InvSlot{EMPTY}),
                                        f.spawn_control(EquipSlotButton{EquipSlot::Back})};
         },
         false,
         {CM::UnequipItem{"Back"}},
         std::nullopt},
        {"an empty equipment button still unequips",
         one(EquipSlotButton{EquipSlot::Neck}),
         false,
         {CM::UnequipItem{"Neck"}},
         std::nullopt},
        {"an empty trade chest cell still takes",
         one(ChestSlot{0}),
         false,
         {CM::ChestTakeItem{0, 0}},
         std::nullopt},
        {"a trade chest cell beyond the chest sends nothing",
         one(ChestSlot{CHEST_SIZE}),
         false,
         {},
         std::nullopt},
        {"a corpse cell loots", one(CorpseSlot{2}), false, {CM::LootCorpseItem{CORPSE, 2}}, std::nullopt},
        {"a corpse cell beyond the loot sends nothing", one(CorpseSlot{3}), false, {}, std::nullopt},
        {"a house chest cell takes",
         one(HouseChestSlot{1}),
         false,
         {CM::HouseChestTakeItem{120, 340, 1, 0}},
         std::nullopt},
        {"the inventory comes before the trade chest",
         [](SlotFixture& f) {
             // The chest cell is spawned first and still loses, which shows that the order of
             // kinds decides.
             return std::vector<Entity>{f.spawn_control(ChestSlot{1}), f.spawn_control(InvSlot{BREAD_7})};
         },
         false,
         {CM::UseItem{BREAD_7}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entity> nodes = c.pressed(*this);
        for (Entity e : nodes) {
            // The press is put on the nodes directly, so the click below is made without naming a
            // slot.
            h.set_right_interaction(e, Interaction::Pressed);
        }
        shift(c.shift);
        right_click(std::nullopt);
        // Released at once, or the next row would run as a Shift click.
        shift(false);
        // A slot left pressed would compete with those of the next row.
        for (Entity e : nodes) {
            h.world().despawn(e);
        }
        EXPECT_EQ(sent().messages, c.sent);
        EXPECT_EQ(held().stack, c.held_stack);
        // A split is the one way these rows fill the hand, and it takes from the inventory;
        // otherwise the source must stay None.
        EXPECT_EQ(held().source, c.held_stack ? HeldSource::Inventory : HeldSource::None);
        // Empties the hand, so that a split stack is not still held when the next row is checked.
        h.res<HeldItem>().clear();
    }
}

TEST_F(ItemUse, TheSplitRemembersItsInventorySlot) {
    right_click(spawn_control(InvSlot{BREAD_7}));
    EXPECT_EQ(sent().messages, (std::vector<CM>{CM::UseItem{BREAD_7}})) << "without Shift it is eaten";
    shift(true);
    right_click(spawn_control(InvSlot{BREAD_7}));
    EXPECT_EQ(held().source, HeldSource::Inventory);
    EXPECT_EQ(held().index, BREAD_7);
    EXPECT_EQ(held().stack, rules::make_item_stack("Bread", 1));
}

TEST_F(ItemUse, WithoutACorpseTheCorpseCellSendsNothingAndNoLaterKindIsTried) {
    // The loot cell is still there and pressed, but no corpse is left to name in a message.
    h.res<CorpseLootState>().corpse_id.reset();
    const Entity corpse = spawn_control(CorpseSlot{0});
    const Entity house = spawn_control(HouseChestSlot{0});
    h.set_right_interaction(corpse, Interaction::Pressed);
    // A second pressed slot that could act. Unlike an empty inventory cell, the corpse cell ends
    // the search even though it sends nothing.
    h.set_right_interaction(house, Interaction::Pressed);
    right_click(std::nullopt);
    EXPECT_TRUE(sent().bytes.empty());
}

// The right press acts on the slot it was made on, not on the one under the pointer when the frame
// runs: the UI tells which slot that is through the slot's right-button state.
TEST_F(ItemUse, OnlyTheSlotTheRightPressWasMadeOnActs) {
    const Entity cell = spawn_control(ChestSlot{0}); // an empty cell: a left press picks nothing up
    left_press(cell);
    EXPECT_TRUE(sent().bytes.empty()) << "a left press is not a right-click";
    const Entity bread = spawn_control(InvSlot{BREAD_7});
    h.set_interaction(bread, Interaction::Hovered);
    // Hovered for both buttons: the pointer is over the bread, but neither press began there.
    h.set_right_interaction(bread, Interaction::Hovered);
    right_click(std::nullopt);
    EXPECT_TRUE(sent().bytes.empty()) << "a right press made elsewhere, the pointer now over the bread";
    right_click(cell);
    EXPECT_EQ(sent().messages, (std::vector<CM>{CM::ChestTakeItem{0, 0}}));
}

TEST_F(ItemUse, UsingAnItemGoesOutWithTheProtocolsBytes) {
    right_click(spawn_control(InvSlot{BREAD_5}));
    // The message is its number followed by the slot, one byte each, inside the frame that
    // WireBytes adds.
    EXPECT_EQ(sent().bytes, (WireBytes{19, 3}.frame())); // UseItem (19), slot 3
}

TEST_F(ItemUse, ADeedStartsItsPlacementAndSendsNothing) {
    // The deed is neither used up nor reported by the click; it just fills the PlacingDeed
    // resource with a fresh, unrotated placement.
    right_click(spawn_control(InvSlot{TAVERN_DEED}));
    const PlacingDeed& placing = h.res<PlacingDeed>();
    EXPECT_TRUE(placing.active);
    EXPECT_EQ(placing.kind, proto::HouseKind::Tavern);
    EXPECT_TRUE(placing.just_started);
    EXPECT_FALSE(placing.rotated);
    EXPECT_TRUE(sent().bytes.empty());
}

TEST_F(ItemUse, ATabPressSelectsItsTabEvenWhenAlreadySelected) {
    const Entity sell = spawn_control(VendorTabButton{VendorTab::Sell});
    const Entity buy = spawn_control(VendorTabButton{VendorTab::Buy});
    left_press(sell);
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Sell);
    // Pressing the selected tab again must leave it selected, not toggle back to the other one.
    left_press(sell);
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Sell);
    // Done while Sell is selected, so a tab that reacted to hovering would show up as Buy.
    h.set_interaction(buy, Interaction::Hovered);
    h.frame();
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Sell) << "hovering selects nothing";
    left_press(buy);
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Buy);
}

} // namespace
} // namespace velmora::client::testing
