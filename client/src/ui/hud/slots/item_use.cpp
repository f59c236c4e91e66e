/*
 * Turns a right press on a slot into at most one action: a message to the server, a stack of one
 * in the hand, or the start of a house placement. The presses are first gathered by kind, then a
 * fixed order picks a single kind to act on. Slot numbers are checked against the client's own
 * lists before a message carries them. A separate system copies a pressed vendor tab into the
 * shared Vendor state.
 */
#include "ui/hud/slots/item_use.hpp"

#include "rules/deed.hpp"
#include "rules/item_def.hpp"
#include "ui/hud/slots/slot_rules.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::client {

namespace {

using CM = proto::ClientMessage;

// The items a right-click consumes.
constexpr std::array<std::string_view, 3> USABLE_ITEMS{"Bread", "Cheese", "GoldCoin"};

struct UseContext {
    const PlayerData& player;
    const WorldState& world;
    const HudFlags& flags;
    const CorpseLootState& loot;
    const HouseChestState& house_chest;
    bool shift = false;
    HeldItem& held;
    PlacingDeed& placing;
    NetClient& net;

    void send(const CM& message) const { (void)send_message(net, message); }
};

// The slots the right button pressed in this frame by kind, the first of each kind; an inventory
// cell only when it holds a stack.
struct RightPressed {
    std::optional<std::pair<InvSlot, proto::ItemStack>> inventory;
    std::optional<EquipSlotButton> equipment;
    std::optional<ChestSlot> chest;
    std::optional<CorpseSlot> corpse;
    std::optional<HouseChestSlot> house_chest;
};

// Each kind keeps its first press in query order; choosing between kinds is left to use_pressed.
// The stack is copied, so the result holds no pointer into the player's inventory.
RightPressed find_pressed(const RightPressedSlots& slots, const PlayerData& player) {
    RightPressed found;
    slots.each([&](const RightInteraction& interaction, const InvSlot* inv, const EquipSlotButton* equip,
                   const ChestSlot* chest, const CorpseSlot* corpse, const HouseChestSlot* house) {
        if (interaction.state != Interaction::Pressed) {
            return;
        }
        // An empty cell is not recorded, so it does not keep a press of another kind from acting.
        if (inv && !found.inventory) {
            if (const proto::ItemStack* stack = stack_at(own_inventory(player), inv->index)) {
                found.inventory.emplace(*inv, *stack);
            }
        }
        if (equip && !found.equipment)
            found.equipment = *equip;
        if (chest && !found.chest)
            found.chest = *chest;
        if (corpse && !found.corpse)
            found.corpse = *corpse;
        if (house && !found.house_chest)
            found.house_chest = *house;
    });
    return found;
}

// The order of the tests matters: splitting comes before use, so Shift on 5 Bread puts 1 in the
// hand and sends nothing, while Shift on 1 Bread goes on to the tests of a plain click. A stack
// that matches none of the tests does nothing.
void use_inventory_item(UseContext& c, const InvSlot& slot, const proto::ItemStack& stack) {
    if (c.shift && stack.amount > 1) {
        // One item into the hand; a later press or release places it.
        c.held.clear();
        c.held.stack = one_of(stack);
        c.held.source = HeldSource::Inventory;
        // The hand points back at the whole stack's slot; the copied amount of 1 is what limits
        // the later move.
        c.held.index = slot.index;
        return;
    }
    if (const std::uint8_t deed = rules::deed_kind(stack.name); deed != rules::kNotADeed) {
        // The placement input skips its cancel checks for one frame, so this click does not end it.
        c.placing.kind = static_cast<proto::HouseKind>(deed);
        c.placing.active = true;
        c.placing.rotated = false;
        c.placing.just_started = true;
        return;
    }
    if (std::find(USABLE_ITEMS.begin(), USABLE_ITEMS.end(), stack.name) != USABLE_ITEMS.end()) {
        c.send(CM::UseItem{slot.index});
        return;
    }
    if (const rules::ItemDef* def = rules::item_def(stack.name);
        def && def->kind == rules::ItemKind::Equipment) {
        c.send(CM::EquipItem{slot.index, ""}); // the server picks the slot
    }
}

// The first kind present takes the click even when its own check then fails: a chest cell outside
// the list sends nothing, and a corpse cell pressed in the same frame is not tried.
void use_pressed(UseContext& c, const RightPressed& pressed) {
    if (pressed.inventory) {
        use_inventory_item(c, pressed.inventory->first, pressed.inventory->second);
    } else if (pressed.equipment) {
        c.send(CM::UnequipItem{std::string(equip_slot_name(pressed.equipment->slot))});
    } else if (pressed.chest) {
        if (holds_slot(trade_chest_items(c.world), pressed.chest->index)) {
            // An amount of 0 asks for the whole stack, so Shift makes no difference here.
            c.send(CM::ChestTakeItem{pressed.chest->index, 0});
        }
    } else if (pressed.corpse) {
        if (c.loot.corpse_id && pressed.corpse->index < c.loot.items.size()) {
            c.send(CM::LootCorpseItem{*c.loot.corpse_id, pressed.corpse->index});
        }
    } else if (pressed.house_chest) {
        // Both are needed: the flag supplies the pair that names the chest in the message, the
        // list bounds the index.
        if (c.flags.house_chest && holds_slot(house_chest_items(c.house_chest), pressed.house_chest->index)) {
            c.send(CM::HouseChestTakeItem{c.flags.house_chest->first, c.flags.house_chest->second,
                                          pressed.house_chest->index, 0});
        }
    }
}

} // namespace

void mouse_click_system(RightPressedSlots slots, Res<ButtonInput<KeyCode>> keys, Res<PlayerData> player,
                        Res<WorldState> world, Res<HudFlags> flags, Res<CorpseLootState> loot,
                        Res<HouseChestState> house_chest, ResMut<HeldItem> held, ResMut<PlacingDeed> placing,
                        ResMut<NetClient> net) {
    const RightPressed pressed = find_pressed(slots, *player);
    UseContext context{*player,           *world, *flags,   *loot, *house_chest,
                       shift_held(*keys), *held,  *placing, *net};
    use_pressed(context, pressed);
}

void vendor_tab_system(Query<const Interaction&, const VendorTabButton&, Changed<Interaction>> tabs,
                       ResMut<VendorUi> vendor_ui) {
    tabs.each([&](const Interaction& interaction, const VendorTabButton& button) {
        if (interaction == Interaction::Pressed) {
            vendor_ui->tab = button.tab;
        }
    });
}

} // namespace velmora::client
