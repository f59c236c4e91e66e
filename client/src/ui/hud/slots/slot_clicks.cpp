/*
 * Turns the left presses of one frame into pick-ups and server messages. The presses are collected
 * as variants, sorted by kind, and handed one by one to the press overload for their control. The
 * overloads share one context, whose hand links them: with an empty hand a press on a filled cell
 * picks up a copy of its stack and remembers the source, and with a full hand the source decides
 * which message goes out. Inventory, equipment and chest cells empty a full hand even when no
 * message went out.
 */
#include "ui/hud/slots/slot_clicks.hpp"

#include "rules/item_stack.hpp"
#include "ui/hud/slots/slot_rules.hpp"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace velmora::client {

namespace {

using CM = proto::ClientMessage;

// One pressed control; the alternatives are in the order the presses are handled.
using SlotPress = std::variant<InvSlot, EquipSlotButton, ChestSlot, CorpseSlot, HouseChestSlot,
                               VendorItemButton, BuybackSlot, ChestCoinButton, HouseChestCoinButton>;
// Counts the alternatives of SlotPress from 0, so adding or moving one ahead of VendorItemButton
// must change this number too.
constexpr std::size_t FIRST_MERCHANT_PRESS = 5; // VendorItemButton: only with an empty hand

// Lives for one run of the system. The hand is held by reference, so a change made by one press is
// what the next press sees; Shift is read once for all of them.
struct PressContext {
    const PlayerData& player;
    const WorldState& world;
    const HudFlags& flags;
    const CorpseLootState& loot;
    const HouseChestState& house_chest;
    const VendorShop& shop;
    bool shift = false;
    HeldItem& held;
    NetClient& net;

    void send(const CM& message) const { (void)send_message(net, message); }
    [[nodiscard]] bool holds_inventory_slot(std::uint64_t index) const {
        return holds_slot(own_inventory(player), index);
    }
};

std::vector<SlotPress> collect_presses(const PressedSlots& slots) {
    std::vector<SlotPress> presses;
    slots.each([&](const Interaction& interaction, const InvSlot* inv, const EquipSlotButton* equip,
                   const ChestSlot* chest, const CorpseSlot* corpse, const HouseChestSlot* house,
                   const VendorItemButton* buy, const BuybackSlot* buyback,
                   const ChestCoinButton* chest_coins, const HouseChestCoinButton* house_coins) {
        if (interaction != Interaction::Pressed) {
            return;
        }
        if (inv)
            presses.emplace_back(*inv);
        if (equip)
            presses.emplace_back(*equip);
        if (chest)
            presses.emplace_back(*chest);
        if (corpse)
            presses.emplace_back(*corpse);
        if (house)
            presses.emplace_back(*house);
        if (buy)
            presses.emplace_back(*buy);
        if (buyback)
            presses.emplace_back(*buyback);
        if (chest_coins)
            presses.emplace_back(*chest_coins);
        if (house_coins)
            presses.emplace_back(*house_coins);
    });
    // The variant index is the handling order; stability keeps presses of one kind in query order.
    // A vendor row (5) collected before an inventory cell (0) is thus handled after it.
    std::stable_sort(presses.begin(), presses.end(),
                     [](const SlotPress& a, const SlotPress& b) { return a.index() < b.index(); });
    return presses;
}

// The stack is copied for display and for the amount of a later move; source and index say where
// the real stack lies.
void pick_up(HeldItem& held, const proto::ItemStack& stack, HeldSource source, std::uint64_t index) {
    held.clear();
    held.stack = stack;
    held.source = source;
    held.index = index;
}

void press(PressContext& c, const InvSlot& slot) {
    HeldItem& held = c.held;
    if (held.source == HeldSource::None) {
        if (const proto::ItemStack* stack = stack_at(own_inventory(c.player), slot.index)) {
            pick_up(held, *stack, HeldSource::Inventory, slot.index);
        }
        return;
    }
    if (const auto message = put_held_on_inventory_slot(held, c.shift, slot.index, c.player, c.world,
                                                        c.house_chest, c.flags)) {
        c.send(*message);
    }
    held.clear();
}

void press(PressContext& c, const EquipSlotButton& button) {
    HeldItem& held = c.held;
    const std::string slot_name(equip_slot_name(button.slot));
    switch (held.source) {
    case HeldSource::None:
        if (const auto worn = c.player.equipment.find(slot_name); worn != c.player.equipment.end()) {
            // The source is set even when the table gives no stack, so the hand still counts as
            // holding and the item can be swapped or unequipped.
            held.clear();
            held.stack = rules::make_item_stack(worn->second, 1); // none for a name the table lacks
            held.source = HeldSource::Equipment;
            held.slot = button.slot;
        }
        return;
    case HeldSource::Inventory:
        if (c.holds_inventory_slot(held.index)) {
            c.send(CM::EquipItem{held.index, slot_name});
        }
        break;
    case HeldSource::Equipment:
        c.send(CM::SwapEquipment{std::string(equip_slot_name(held.slot)), slot_name});
        break;
    case HeldSource::Chest:
    case HeldSource::HouseChest:
        break;
    }
    held.clear();
}

void press(PressContext& c, const ChestSlot& slot) {
    HeldItem& held = c.held;
    switch (held.source) {
    case HeldSource::None:
        if (const proto::ItemStack* stack = stack_at(trade_chest_items(c.world), slot.index)) {
            pick_up(held, *stack, HeldSource::Chest, slot.index);
        }
        return;
    case HeldSource::Inventory:
        // Both conditions guard the message: a stack of 8 puts 8, or 1 with Shift, and nothing
        // goes out if the source slot number has left the inventory since the pick-up.
        if (const auto amount = held_move_amount(held, c.shift);
            amount && c.holds_inventory_slot(held.index)) {
            c.send(CM::ChestPutItem{held.index, *amount});
        }
        break;
    case HeldSource::Equipment:
    case HeldSource::Chest:
    case HeldSource::HouseChest:
        break;
    }
    held.clear();
}

void press(PressContext& c, const CorpseSlot& slot) {
    // Looting leaves the hand as it is.
    if (c.loot.corpse_id && slot.index < c.loot.items.size()) {
        c.send(CM::LootCorpseItem{*c.loot.corpse_id, slot.index});
    }
}

void press(PressContext& c, const HouseChestSlot& slot) {
    HeldItem& held = c.held;
    switch (held.source) {
    case HeldSource::None:
        if (const proto::ItemStack* stack = stack_at(house_chest_items(c.house_chest), slot.index)) {
            pick_up(held, *stack, HeldSource::HouseChest, slot.index);
        }
        return;
    case HeldSource::Inventory:
        // The chest must also still be open, since the message names it by the pair kept in
        // flags.house_chest.
        if (const auto amount = held_move_amount(held, c.shift);
            amount && c.flags.house_chest && c.holds_inventory_slot(held.index)) {
            c.send(CM::HouseChestPutItem{c.flags.house_chest->first, c.flags.house_chest->second, held.index,
                                         *amount});
        }
        break;
    case HeldSource::Equipment:
    case HeldSource::Chest:
    case HeldSource::HouseChest:
        break;
    }
    held.clear();
}

void press(PressContext& c, const VendorItemButton& button) {
    if (c.flags.vendor) {
        c.send(CM::BuyItem{*c.flags.vendor, button.item_name, 1});
    }
}

void press(PressContext& c, const BuybackSlot& slot) {
    if (c.flags.vendor && slot.index < c.shop.buyback.size()) {
        c.send(CM::BuybackItem{*c.flags.vendor, slot.index});
    }
}

void press(PressContext& c, const ChestCoinButton& button) {
    if (button.put) {
        c.send(CM::ChestPutCoins{button.amount});
    } else {
        c.send(CM::ChestTakeCoins{button.amount});
    }
}

void press(PressContext& c, const HouseChestCoinButton& button) {
    // Unlike the trade chest, whose coin messages carry an amount only, a house chest has to be
    // named, so without an open one there is nothing to send.
    if (!c.flags.house_chest) {
        return;
    }
    const auto [tx, ty] = *c.flags.house_chest;
    if (button.put) {
        c.send(CM::HouseChestPutCoins{tx, ty, button.amount});
    } else {
        c.send(CM::HouseChestTakeCoins{tx, ty, button.amount});
    }
}

} // namespace

void slot_click_system(PressedSlots slots, Res<ButtonInput<KeyCode>> keys, Res<PlayerData> player,
                       Res<WorldState> world, Res<HudFlags> flags, Res<CorpseLootState> loot,
                       Res<HouseChestState> house_chest, Res<VendorShop> shop, ResMut<HeldItem> held,
                       ResMut<NetClient> net) {
    const std::vector<SlotPress> presses = collect_presses(slots);
    if (presses.empty()) {
        return;
    }
    PressContext context{*player, *world, *flags, *loot, *house_chest, *shop, shift_held(*keys), *held, *net};
    bool merchant_rows_checked = false;
    bool hand_empty_for_merchants = false;
    for (const SlotPress& pressed : presses) {
        if (pressed.index() >= FIRST_MERCHANT_PRESS) {
            // The merchant and coin rows act only when the earlier rows left the hand empty.
            if (!merchant_rows_checked) {
                merchant_rows_checked = true;
                // The answer is taken once, after the slot presses and before the first merchant
                // press. It stays true for the rest of the loop, because the merchant and coin
                // overloads do not touch the hand.
                hand_empty_for_merchants = !context.held.holding();
            }
            if (!hand_empty_for_merchants) {
                // The presses are sorted, so the rest are merchant or coin presses too and can be
                // dropped together.
                break;
            }
        }
        // Overload resolution picks the handler, so each alternative of SlotPress needs a press
        // overload or this does not compile.
        std::visit([&](const auto& control) { press(context, control); }, pressed);
    }
}

} // namespace velmora::client
