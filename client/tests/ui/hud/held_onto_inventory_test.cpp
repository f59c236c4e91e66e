// Putting the held stack on an inventory slot: the one rule behind both a click on a cell and the
// release of a dragged stack over it.
#include "ui/hud/slots/slot_rules.hpp"

#include "record_builders.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using CM = proto::ClientMessage;
using testing::stack_of;

// Slots keep their default-constructed contents, so the cases below turn on how many slots there
// are and on the held stack, not on what lies in the target slot.
proto::Inventory slots(std::size_t count) {
    proto::Inventory inventory;
    inventory.slots.resize(count);
    return inventory;
}

// A negative `amount` leaves the hand without a stack at all, while 0 gives it a stack that shows
// no items; the rule has to handle these two states separately. `slot` is set for each source, but
// the expected messages use it only for Equipment.
HeldItem held(HeldSource source, std::uint64_t index, std::int32_t amount,
              EquipSlot slot = EquipSlot::MainHand) {
    HeldItem h;
    h.source = source;
    h.index = index;
    h.slot = slot;
    if (amount >= 0) {
        h.stack = stack_of("Iron Ore", amount);
    }
    return h;
}

TEST(PutHeldOnInventorySlot, SendsTheMessageOfTheStacksSourceOnlyForSlotsTheClientHolds) {
    PlayerData player;
    player.inventory = slots(6); // slots 0..5
    WorldState world;
    world.snapshot.chest = proto::ChestSnapshot{};
    world.snapshot.chest->items = slots(3); // slots 0..2
    HouseChestState house_chest;
    house_chest.items = slots(4); // slots 0..3
    HudFlags flags;
    flags.house_chest = std::pair{7, -2};
    HudFlags no_house;

    struct Case {
        const char* what;
        HeldItem hand;
        bool one_only;
        std::uint64_t target;
        // A reference to one of the two flag sets above, which must outlive the table.
        const HudFlags& flags;
        std::optional<CM> expected;
    };
    // Rejected indexes equal the container's size, the first value out of range: 6 of 6 inventory
    // slots, 3 of 3 in the trade chest, 4 of 4 in the house chest. With `one_only` the amount sent
    // falls to 1, whatever is held (9 or 8 here). Worn gear is sent by slot name and needs no
    // stack.
    const Case cases[] = {
        {"within the inventory", held(HeldSource::Inventory, 4, 9), false, 1, flags, CM::MoveItem{4, 1, 9}},
        {"within the inventory, one only", held(HeldSource::Inventory, 4, 9), true, 1, flags,
         CM::MoveItem{4, 1, 1}},
        {"to a slot past the inventory", held(HeldSource::Inventory, 4, 9), false, 6, flags, std::nullopt},
        {"from a slot past the inventory", held(HeldSource::Inventory, 6, 9), false, 1, flags, std::nullopt},
        {"a hand that shows no items", held(HeldSource::Inventory, 4, 0), false, 1, flags, std::nullopt},
        {"a hand without a stack", held(HeldSource::Inventory, 4, -1), false, 1, flags, std::nullopt},
        {"worn gear comes off", held(HeldSource::Equipment, 0, -1, EquipSlot::Wrists), false, 3, flags,
         CM::UnequipItem{"Wrists"}},
        {"from the trade chest", held(HeldSource::Chest, 2, 5), false, 0, flags, CM::ChestTakeItem{2, 5}},
        {"from past the trade chest", held(HeldSource::Chest, 3, 5), false, 0, flags, std::nullopt},
        {"from the house chest", held(HeldSource::HouseChest, 3, 8), true, 2, flags,
         CM::HouseChestTakeItem{7, -2, 3, 1}},
        {"from the house chest, no house open", held(HeldSource::HouseChest, 3, 8), false, 2, no_house,
         std::nullopt},
        {"from past the house chest", held(HeldSource::HouseChest, 4, 8), false, 2, flags, std::nullopt},
        {"an empty hand", HeldItem{}, false, 1, flags, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the whole optional makes a wrong message kind, a wrong field and an unexpected
        // message all fail.
        EXPECT_EQ(
            put_held_on_inventory_slot(c.hand, c.one_only, c.target, player, world, house_chest, c.flags),
            c.expected);
    }
}

} // namespace
} // namespace velmora::client
