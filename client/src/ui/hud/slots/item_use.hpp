#pragma once
// Right-clicks on the windows' slots (use, equip, unequip, take, loot, start a house placement,
// split one item into the hand) and the Vendor window's tabs.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/placement/placing_deed.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

using RightPressedSlots =
    Query<const RightInteraction&, const InvSlot*, const EquipSlotButton*, const ChestSlot*,
          const CorpseSlot*, const HouseChestSlot*, Changed<RightInteraction>>;

// On a right press, acts on the slot it pressed (where the press was made), the first in the order
// inventory cell holding a stack, equipment button, trade chest cell, corpse cell, house chest
// cell; Shift only splits an inventory stack. Using a deed starts its house placement, which the
// placement input finishes.
void mouse_click_system(RightPressedSlots slots, Res<ButtonInput<KeyCode>> keys, Res<PlayerData> player,
                        Res<WorldState> world, Res<HudFlags> flags, Res<CorpseLootState> loot,
                        Res<HouseChestState> house_chest, ResMut<HeldItem> held, ResMut<PlacingDeed> placing,
                        ResMut<NetClient> net);

// A pressed tab selects itself; the window manager rebuilds the Vendor body when the tab differs
// from the one it was built with.
void vendor_tab_system(Query<const Interaction&, const VendorTabButton&, Changed<Interaction>> tabs,
                       ResMut<VendorUi> vendor_ui);

} // namespace velmora::client
