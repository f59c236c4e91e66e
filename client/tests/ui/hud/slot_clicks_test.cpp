// Left presses on slots: picking up, placing a held stack with a second press, and the one-press
// actions, with the message each sends; the bytes of one message of each kind; the order of a
// press and a release in one frame.
#include "slot_fixture.hpp"
#include "wire_bytes.hpp"

#include "rules/item_stack.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <variant>

namespace velmora::client::testing {
namespace {

using Control = std::variant<InvSlot, EquipSlotButton, ChestSlot, CorpseSlot, HouseChestSlot,
                             VendorItemButton, BuybackSlot, ChestCoinButton, HouseChestCoinButton>;

// Compares only the fields that count for the expected source: the slot for equipment, the index
// for the other sources, and neither for an empty hand, where leftovers from the last item are no
// failure. Source and stack are compared in every case.
void expect_held(const HeldItem& actual, const HeldItem& expected) {
    EXPECT_EQ(actual.source, expected.source);
    EXPECT_EQ(actual.stack, expected.stack);
    if (expected.source == HeldSource::Equipment) {
        EXPECT_EQ(actual.slot, expected.slot);
    } else if (expected.source != HeldSource::None) {
        EXPECT_EQ(actual.index, expected.index);
    }
}

class SlotClicks : public SlotFixture {
  protected:
    // Visits the variant because spawn_control() is handed the component itself: the lambda is
    // instantiated for each alternative, so a table row can name any kind of control and still
    // spawn it with its own component type.
    Entity spawn(const Control& control) {
        return std::visit([&](const auto& component) { return spawn_control(component); }, control);
    }
};

// The amount of a button for all coins. It goes out as it stands, so the message carries the
// largest 64-bit number rather than a balance.
constexpr std::int64_t ALL_COINS = std::numeric_limits<std::int64_t>::max();

TEST_F(SlotClicks, EachPressActsByTheControlAndWhatTheHandHolds) {
    const HeldItem nothing;
    // held_from() takes the source, the index of the cell there and the stack; BREAD_7 and its
    // like are cell indices. split_bread holds 1 piece from the cell that has 5, and that 1 is the
    // amount that later goes out.
    const HeldItem bread_7 = held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7));
    const HeldItem split_bread = held_from(HeldSource::Inventory, BREAD_5, stack_of("Bread", 1));
    const HeldItem pickaxe = held_from(HeldSource::Inventory, PICKAXE, stack_of("Pickaxe_01", 1));
    // For equipment the index is given as 0 and the slot counts instead. The stack comes from
    // make_item_stack(), and picking up the worn item has to give an equal one.
    const HeldItem worn_head =
        held_from(HeldSource::Equipment, 0, rules::make_item_stack("Axe_01", 1), EquipSlot::Head);
    const HeldItem chest_cheese = held_from(HeldSource::Chest, CHEST_CHEESE_4, stack_of("Cheese", 4));
    const HeldItem house_bread = held_from(HeldSource::HouseChest, HOUSE_BREAD_2, stack_of("Bread", 2));
    struct Case {
        const char* name;
        HeldItem before;
        Control control;
        bool shift;
        std::vector<CM> sent;
        HeldItem after;
    };
    // Bread 7 pressed onto cell 7 sends MoveItem with the source cell, target cell 7 and amount 7;
    // with Shift the amount is 1. A split holds 1 and so sends 1 either way. Placing empties the
    // hand in the same press, and so does a press where the stack cannot go, which sends nothing.
    // Corpse, merchant and coin controls leave the hand as it is: looting works with a full hand,
    // the other two then do nothing.
    const std::vector<Case> cases = {
        // Inventory cells.
        {"pick up a stack",
         nothing,
         InvSlot{BREAD_5},
         false,
         {},
         held_from(HeldSource::Inventory, BREAD_5, stack_of("Bread", 5))},
        {"an empty cell picks up nothing", nothing, InvSlot{EMPTY}, false, {}, nothing},
        {"a cell the inventory lacks picks up nothing", nothing, InvSlot{13}, false, {}, nothing},
        {"a held split moves one", split_bread, InvSlot{7}, false, {CM::MoveItem{BREAD_5, 7, 1}}, nothing},
        {"a held split moves one with Shift",
         split_bread,
         InvSlot{7},
         true,
         {CM::MoveItem{BREAD_5, 7, 1}},
         nothing},
        {"a held stack moves whole", bread_7, InvSlot{7}, false, {CM::MoveItem{BREAD_7, 7, 7}}, nothing},
        {"a held stack moves one with Shift",
         bread_7,
         InvSlot{7},
         true,
         {CM::MoveItem{BREAD_7, 7, 1}},
         nothing},
        {"onto a cell the inventory lacks nothing moves",
         bread_7,
         InvSlot{INVENTORY_SIZE},
         false,
         {},
         nothing},
        {"a worn item unequips", worn_head, InvSlot{7}, false, {CM::UnequipItem{"Head"}}, nothing},
        {"a trade chest stack is taken whole",
         chest_cheese,
         InvSlot{7},
         false,
         {CM::ChestTakeItem{CHEST_CHEESE_4, 4}},
         nothing},
        {"a trade chest stack gives one with Shift",
         chest_cheese,
         InvSlot{7},
         true,
         {CM::ChestTakeItem{CHEST_CHEESE_4, 1}},
         nothing},
        {"a house chest stack is taken",
         house_bread,
         InvSlot{7},
         false,
         {CM::HouseChestTakeItem{120, 340, HOUSE_BREAD_2, 2}},
         nothing},
        // Equipment buttons.
        {"pick up a worn item", nothing, EquipSlotButton{EquipSlot::Head}, false, {}, worn_head},
        {"a worn item the table lacks is held without a stack",
         nothing,
         EquipSlotButton{EquipSlot::Finger1},
         false,
         {},
         held_from(HeldSource::Equipment, 0, std::nullopt, EquipSlot::Finger1)},
        {"an empty equipment slot picks up nothing",
         nothing,
         EquipSlotButton{EquipSlot::Neck},
         false,
         {},
         nothing},
        {"an inventory item is equipped there",
         pickaxe,
         EquipSlotButton{EquipSlot::MainHand},
         false,
         {CM::EquipItem{PICKAXE, "MainHand"}},
         nothing},
        {"a worn item onto its own slot swaps with itself",
         worn_head,
         EquipSlotButton{EquipSlot::Head},
         false,
         {CM::SwapEquipment{"Head", "Head"}},
         nothing},
        {"a chest item onto equipment is dropped",
         chest_cheese,
         EquipSlotButton{EquipSlot::Head},
         false,
         {},
         nothing},
        // Trade chest cells.
        {"pick up from the trade chest", nothing, ChestSlot{CHEST_CHEESE_4}, false, {}, chest_cheese},
        {"a trade chest cell beyond its list picks up nothing",
         nothing,
         ChestSlot{CHEST_SIZE + 3},
         false,
         {},
         nothing},
        {"a held stack is put in whole",
         bread_7,
         ChestSlot{0},
         false,
         {CM::ChestPutItem{BREAD_7, 7}},
         nothing},
        {"a held split puts one, never a whole stack",
         split_bread,
         ChestSlot{0},
         false,
         {CM::ChestPutItem{BREAD_5, 1}},
         nothing},
        {"a worn item onto the chest is dropped", worn_head, ChestSlot{0}, false, {}, nothing},
        // Corpse cells.
        {"loot with an empty hand", nothing, CorpseSlot{1}, false, {CM::LootCorpseItem{CORPSE, 1}}, nothing},
        {"loot keeps what is held", bread_7, CorpseSlot{2}, false, {CM::LootCorpseItem{CORPSE, 2}}, bread_7},
        {"a corpse cell beyond the loot sends nothing", nothing, CorpseSlot{3}, false, {}, nothing},
        // House chest cells.
        {"pick up from the house chest", nothing, HouseChestSlot{HOUSE_BREAD_2}, false, {}, house_bread},
        {"a held stack is stored",
         bread_7,
         HouseChestSlot{4},
         false,
         {CM::HouseChestPutItem{120, 340, BREAD_7, 7}},
         nothing},
        {"a held split stores one",
         split_bread,
         HouseChestSlot{4},
         true,
         {CM::HouseChestPutItem{120, 340, BREAD_5, 1}},
         nothing},
        // Merchant and coin controls act only with an empty hand.
        {"buy one",
         nothing,
         VendorItemButton{"Bread"},
         false,
         {CM::BuyItem{"vendor_cloth", "Bread", 1}},
         nothing},
        {"no buying with a full hand", bread_7, VendorItemButton{"Bread"}, false, {}, bread_7},
        {"buy back", nothing, BuybackSlot{1}, false, {CM::BuybackItem{"vendor_cloth", 1}}, nothing},
        {"a buyback cell beyond the list sends nothing", nothing, BuybackSlot{2}, false, {}, nothing},
        {"put coins", nothing, ChestCoinButton{10, true}, false, {CM::ChestPutCoins{10}}, nothing},
        {"take all coins",
         nothing,
         ChestCoinButton{ALL_COINS, false},
         false,
         {CM::ChestTakeCoins{ALL_COINS}},
         nothing},
        {"no coins with a full hand", chest_cheese, ChestCoinButton{10, true}, false, {}, chest_cheese},
        {"put coins into the house chest",
         nothing,
         HouseChestCoinButton{100, true},
         false,
         {CM::HouseChestPutCoins{120, 340, 100}},
         nothing},
        {"take coins from the house chest",
         nothing,
         HouseChestCoinButton{1, false},
         false,
         {CM::HouseChestTakeCoins{120, 340, 1}},
         nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.before);
        // Shift has to be down during the press and up again before the next row, since all rows
        // share one keyboard.
        shift(c.shift);
        const Entity control = spawn(c.control);
        left_press(control);
        shift(false);
        // Taken away so that the next row's press meets only its own control.
        h.world().despawn(control);
        // Messages and hand are both checked, since one alone can hide a mistake: a worn item
        // pressed onto the chest leaves an empty hand just as one pressed onto an inventory cell
        // does, but it must send nothing.
        EXPECT_EQ(sent().messages, c.sent);
        expect_held(held(), c.after);
    }
}

TEST_F(SlotClicks, WithoutTheirContextTheContextMessagesAreNotSentButTheHandIsStillEmptied) {
    // Merchant, house and corpse messages carry an id or a position from these three. With them
    // reset there is nothing to address a message to.
    h.res<HudFlags>().vendor.reset();
    h.res<HudFlags>().house_chest.reset();
    h.res<CorpseLootState>().corpse_id.reset();
    struct Case {
        const char* name;
        HeldItem before;
        Control control;
    };
    // The first two rows begin with a full hand and show it emptied although nothing could be
    // sent; the other four begin empty and show only the silence.
    const Case cases[] = {
        {"house chest item onto the inventory", held_from(HeldSource::HouseChest, 0, stack_of("Bread", 2)),
         InvSlot{7}},
        {"inventory item into the house chest",
         held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)), HouseChestSlot{1}},
        {"loot without a corpse", HeldItem{}, CorpseSlot{0}},
        {"buy without a vendor", HeldItem{}, VendorItemButton{"Bread"}},
        {"buy back without a vendor", HeldItem{}, BuybackSlot{0}},
        {"house coins without a house", HeldItem{}, HouseChestCoinButton{5, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.before);
        const Entity control = spawn(c.control);
        left_press(control);
        h.world().despawn(control);
        // Bytes rather than messages: nothing at all may have gone out.
        EXPECT_TRUE(sent().bytes.empty());
        EXPECT_FALSE(held().holding());
    }
}

// One message of each kind the presses send, against its bytes written from the protocol layout.
TEST_F(SlotClicks, EachKindOfMessageGoesOutWithTheProtocolsBytes) {
    struct Case {
        const char* name;
        // The stack in hand is set freely and need not match the inventory, as in 7 pickaxes from
        // cell 5: the numbers in the message are taken from the hand.
        HeldItem before;
        Control control;
        std::vector<std::uint8_t> bytes;
    };
    // The first byte is the number of the message kind. Cell indices and the corpse id stand as
    // they are; amounts, coins and coordinates are signed and zigzag to twice their value when
    // positive: MoveItem {5, 9, 7} gives 5, 9, 14, and buying 1 gives 2 while buyback cell 1 stays
    // 1. Small values take one byte; 251 marks a two-byte value and 253 an eight-byte one, low
    // byte first, so 680 = 0x02A8 becomes 251, 0xA8, 0x02.
    const Case cases[] = {
        {"MoveItem 18 {5, 9, 7}", held_from(HeldSource::Inventory, 5, stack_of("Pickaxe_01", 7)), InvSlot{9},
         WireBytes{18, 5, 9, 14}.frame()},
        {"UnequipItem 22 {Head}", held_from(HeldSource::Equipment, 0, std::nullopt, EquipSlot::Head),
         InvSlot{9}, WireBytes{22}.text("Head").frame()},
        {"ChestTakeItem 27 {1, 4}", held_from(HeldSource::Chest, 1, stack_of("Cheese", 4)), InvSlot{9},
         WireBytes{27, 1, 8}.frame()},
        // tx 120 and ty 340 zigzag to 240 and 680; 680 takes the two-byte form.
        {"HouseChestTakeItem 35 {120, 340, 0, 2}", held_from(HeldSource::HouseChest, 0, stack_of("Bread", 2)),
         InvSlot{9}, WireBytes{35, 240, 251, 0xA8, 0x02, 0, 4}.frame()},
        {"EquipItem 21 {5, MainHand}", held_from(HeldSource::Inventory, 5, stack_of("Pickaxe_01", 1)),
         EquipSlotButton{EquipSlot::MainHand}, WireBytes{21, 5}.text("MainHand").frame()},
        {"SwapEquipment 23 {Head, Finger1}",
         held_from(HeldSource::Equipment, 0, std::nullopt, EquipSlot::Head),
         EquipSlotButton{EquipSlot::Finger1}, WireBytes{23}.text("Head").text("Finger1").frame()},
        {"ChestPutItem 26 {3, 1}", held_from(HeldSource::Inventory, 3, stack_of("Bread", 1)), ChestSlot{0},
         WireBytes{26, 3, 2}.frame()},
        {"LootCorpseItem 32 {77, 1}", HeldItem{}, CorpseSlot{1}, WireBytes{32, 77, 1}.frame()},
        {"HouseChestPutItem 34 {120, 340, 2, 7}", held_from(HeldSource::Inventory, 2, stack_of("Bread", 7)),
         HouseChestSlot{0}, WireBytes{34, 240, 251, 0xA8, 0x02, 2, 14}.frame()},
        {"BuyItem 15 {vendor_cloth, Bread, 1}", HeldItem{}, VendorItemButton{"Bread"},
         WireBytes{15}.text("vendor_cloth").text("Bread").raw({2}).frame()},
        {"BuybackItem 17 {vendor_cloth, 1}", HeldItem{}, BuybackSlot{1},
         WireBytes{17}.text("vendor_cloth").raw({1}).frame()},
        {"ChestPutCoins 28 {10}", HeldItem{}, ChestCoinButton{10, true}, WireBytes{28, 20}.frame()},
        // The largest 64-bit amount zigzags to 2^64 - 2: the eight-byte form.
        {"ChestTakeCoins 29 {max}", HeldItem{}, ChestCoinButton{ALL_COINS, false},
         WireBytes{29, 253, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}.frame()},
        {"HouseChestPutCoins 36 {120, 340, 100}", HeldItem{}, HouseChestCoinButton{100, true},
         WireBytes{36, 240, 251, 0xA8, 0x02, 200}.frame()},
        {"HouseChestTakeCoins 37 {120, 340, 1}", HeldItem{}, HouseChestCoinButton{1, false},
         WireBytes{37, 240, 251, 0xA8, 0x02, 2}.frame()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.before);
        const Entity control = spawn(c.control);
        left_press(control);
        h.world().despawn(control);
        // The whole output of the press is compared, so a second message after the right one would
        // fail as well.
        EXPECT_EQ(sent().bytes, c.bytes);
    }
}

TEST_F(SlotClicks, PressesOfOneFrameActInTheRowOrderEachSeeingTheHandTheEarlierLeft) {
    // Spawned in the reverse of the row order: the order of handling must not follow the spawn order.
    const Entity buy = spawn_control(VendorItemButton{"Cheese"});
    const Entity chest_cell = spawn_control(ChestSlot{0});
    const Entity inventory_cell = spawn_control(InvSlot{BREAD_7});
    // These two are only marked as pressed; left_press() adds the third and runs the frame, so it
    // comes last and one frame sees all three.
    h.set_interaction(buy, Interaction::Pressed);
    h.set_interaction(chest_cell, Interaction::Pressed);
    left_press(inventory_cell);
    // The inventory cell picked Bread up, the chest cell put it in, and the hand was empty again
    // for the vendor button.
    EXPECT_EQ(sent().messages,
              (std::vector<CM>{CM::ChestPutItem{BREAD_7, 7}, CM::BuyItem{"vendor_cloth", "Cheese", 1}}));
    // Handled in spawn order, the vendor would have sold before the hand was filled, and the chest
    // cell would have found nothing in the hand to put in.
    EXPECT_FALSE(held().holding());
}

// A tap within one frame reaches the slots as the UI applies it: the press in one frame, the
// release in the next, each once.
TEST_F(SlotClicks, ATapPicksUpInItsPressFrameAndDropsOnceInItsReleaseFrame) {
    const Entity cell = spawn_control(InvSlot{BREAD_7});
    left_press(cell);
    // Picking up concerns the client alone: no message goes out until the stack is placed.
    EXPECT_TRUE(sent().bytes.empty());
    EXPECT_TRUE(held().holding()) << "the press filled the hand";
    // The release acts as a placement on the cell it happens over, here the one the stack came
    // from, so it sends a move from BREAD_7 to itself with all 7.
    left_release(cell);
    EXPECT_EQ(sent().messages, (std::vector<CM>{CM::MoveItem{BREAD_7, BREAD_7, 7}}));
    EXPECT_FALSE(held().holding()) << "the release emptied the hand the press filled";
    // A frame with no new input: the release must not be handled a second time.
    h.frame();
    EXPECT_TRUE(sent().bytes.empty());
    EXPECT_FALSE(held().holding());
}

} // namespace
} // namespace velmora::client::testing
