#include "ui/hud/slots/slot_rules.hpp"

#include "rules/item_stack.hpp"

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

std::optional<std::int32_t> held_move_amount(const HeldItem& held, bool one_only) {
    const std::int32_t shown = held.stack ? held.stack->amount : 0;
    if (shown <= 0) {
        return std::nullopt;
    }
    return one_only ? 1 : shown;
}

proto::ItemStack one_of(const proto::ItemStack& stack) {
    if (std::optional<proto::ItemStack> known = rules::make_item_stack(stack.name, 1)) {
        return std::move(*known);
    }
    proto::ItemStack copy = stack;
    copy.amount = 1;
    return copy;
}

bool shift_held(const ButtonInput<KeyCode>& keys) {
    return keys.pressed(KeyCode::LeftShift) || keys.pressed(KeyCode::RightShift);
}

} // namespace velmora::client
