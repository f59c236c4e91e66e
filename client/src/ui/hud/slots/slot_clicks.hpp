#pragma once
// Left presses on the windows' slots: pick a stack up into the hand, place a held stack with a
// second press, and the one-press actions (loot, buy, buy back, move coins). Each action is one
// message to the server; the client changes no item or coin itself.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

using PressedSlots =
    Query<const Interaction&, const InvSlot*, const EquipSlotButton*, const ChestSlot*, const CorpseSlot*,
          const HouseChestSlot*, const VendorItemButton*, const BuybackSlot*, const ChestCoinButton*,
          const HouseChestCoinButton*, Changed<Interaction>>;

// The presses of a frame are handled by kind, in a fixed order (inventory, equipment, trade chest,
// corpse, house chest, then the merchant and coin controls while nothing is held), each kind seeing
// the hand as the earlier ones left it. Runs before the drop of a release, so that a press and a
// release in one frame pick up and drop in that order.
void slot_click_system(PressedSlots slots, Res<ButtonInput<KeyCode>> keys, Res<PlayerData> player,
                       Res<WorldState> world, Res<HudFlags> flags, Res<CorpseLootState> loot,
                       Res<HouseChestState> house_chest, Res<VendorShop> shop, ResMut<HeldItem> held,
                       ResMut<NetClient> net);

} // namespace velmora::client
