/*
 * Supplies the checks that the slot systems make before a message is sent: which list an index
 * points into, whether it has that slot, and how many items move. The list getters return null for
 * an absent list, and holds_slot and stack_at accept that null, so callers can chain them without
 * a test of their own. Pointers returned here refer into the state passed in and last no longer
 * than it.
 */
#include "ui/hud/slots/slot_rules.hpp"

#include "rules/item_stack.hpp"

#include <string>

namespace velmora::client {

const proto::Inventory* own_inventory(const PlayerData& player) {
    return player.inventory ? &*player.inventory : nullptr;
}

const proto::Inventory* trade_chest_items(const WorldState& world) {
    return world.snapshot.chest ? &world.snapshot.chest->items : nullptr;
}

const proto::Inventory* house_chest_items(const HouseChestState& chest) {
    return chest.items ? &*chest.items : nullptr;
}

bool holds_slot(const proto::Inventory* items, std::uint64_t index) {
    return items != nullptr && index < items->slots.size();
}

const proto::ItemStack* stack_at(const proto::Inventory* items, std::uint64_t index) {
    if (!holds_slot(items, index) || !items->slots[index]) {
        return nullptr;
    }
    return &*items->slots[index];
}

// With 12 shown this gives 12, or 1 with Shift; a missing stack counts as 0 and gives none.
std::optional<std::int32_t> held_move_amount(const HeldItem& held, bool one_only) {
    const std::int32_t shown = held.stack ? held.stack->amount : 0;
    if (shown <= 0) {
        return std::nullopt;
    }
    return one_only ? 1 : shown;
}

std::optional<proto::ClientMessage> put_held_on_inventory_slot(const HeldItem& held, bool one_only,
                                                               std::uint64_t slot, const PlayerData& player,
                                                               const WorldState& world,
                                                               const HouseChestState& house_chest,
                                                               const HudFlags& flags) {
    using CM = proto::ClientMessage;
    const std::optional<std::int32_t> amount = held_move_amount(held, one_only);
    switch (held.source) {
    case HeldSource::Inventory:
        // Both ends are checked here because both numbers travel in the message; the two chest
        // takes carry only the source index, and `slot` plays no part in them.
        if (amount && holds_slot(own_inventory(player), held.index) &&
            holds_slot(own_inventory(player), slot)) {
            return CM::MoveItem{held.index, slot, *amount};
        }
        break;
    case HeldSource::Equipment:
        // No amount is needed, so a worn item whose name gave no stack can still be taken off.
        return CM::UnequipItem{std::string(equip_slot_name(held.slot))};
    case HeldSource::Chest:
        if (amount && holds_slot(trade_chest_items(world), held.index)) {
            return CM::ChestTakeItem{held.index, *amount};
        }
        break;
    case HeldSource::HouseChest:
        if (amount && flags.house_chest && holds_slot(house_chest_items(house_chest), held.index)) {
            return CM::HouseChestTakeItem{flags.house_chest->first, flags.house_chest->second, held.index,
                                          *amount};
        }
        break;
    case HeldSource::None:
        break;
    }
    return std::nullopt;
}

proto::ItemStack one_of(const proto::ItemStack& stack) {
    if (std::optional<proto::ItemStack> known = rules::make_item_stack(stack.name, 1)) {
        return std::move(*known);
    }
    // Copies the other fields of the stack as well and lowers only the amount.
    proto::ItemStack copy = stack;
    copy.amount = 1;
    return copy;
}

bool shift_held(const ButtonInput<KeyCode>& keys) {
    return keys.pressed(KeyCode::LeftShift) || keys.pressed(KeyCode::RightShift);
}

} // namespace velmora::client
