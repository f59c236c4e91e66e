#pragma once
// The rules the slot systems share: which slot numbers the client holds (only those are ever sent to
// the server), the amount a move of the held stack carries, and Shift.
#include "proto/client_message.hpp"
#include "proto/records.hpp"
#include "state/hud_flags.hpp"
#include "state/state.hpp"
#include "ui/hud/slots/held_item.hpp"

#include <velmora/platform/input.hpp>

#include <cstdint>
#include <optional>

namespace velmora::client {

// The item lists a slot number can point into; null when the client has no such list.
[[nodiscard]] const proto::Inventory* own_inventory(const PlayerData& player);
[[nodiscard]] const proto::Inventory* trade_chest_items(const WorldState& world);
[[nodiscard]] const proto::Inventory* house_chest_items(const HouseChestState& chest);

// Whether `items` exists and has a slot numbered `index` (filled or empty).
[[nodiscard]] bool holds_slot(const proto::Inventory* items, std::uint64_t index);

// The stack in slot `index` of `items`; null for a missing list, slot or stack.
[[nodiscard]] const proto::ItemStack* stack_at(const proto::Inventory* items, std::uint64_t index);

// How many items a move of the held stack carries: the amount the hand shows, or one with Shift.
// None when the hand shows no positive amount, since an amount of 0 would move a whole stack.
[[nodiscard]] std::optional<std::int32_t> held_move_amount(const HeldItem& held, bool one_only);

// What putting the held stack on inventory slot `slot` sends: a move within the inventory, an
// unequip, or a take from the trade or house chest, each carrying `held_move_amount`. None for an
// empty hand, a slot number the client does not hold or an amount of no items.
[[nodiscard]] std::optional<proto::ClientMessage>
put_held_on_inventory_slot(const HeldItem& held, bool one_only, std::uint64_t slot, const PlayerData& player,
                           const WorldState& world, const HouseChestState& house_chest,
                           const HudFlags& flags);

// One item of `stack` for the hand: the item table's stack of one, or a copy of `stack` holding
// one item when the table does not know the name, so that the hand never stands for more.
[[nodiscard]] proto::ItemStack one_of(const proto::ItemStack& stack);

// Whether either Shift key is down.
[[nodiscard]] bool shift_held(const ButtonInput<KeyCode>& keys);

} // namespace velmora::client
