#pragma once
// The release of a dragged stack: the one message that its source and the control under the
// cursor call for; the hand is emptied on every release.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

using DropTargets =
    Query<const Interaction&, const InvSlot*, const EquipSlotButton*, Has<ChestPane>, const ChestSlot*,
          Has<HouseChestPane>, const HouseChestSlot*, Has<SellPane>, const BuybackSlot*>;

// The target is the first control under the cursor in the order inventory cell, equipment button,
// trade chest (pane, then cell), house chest (pane, then cell), sell pane or buyback cell. A drop
// never names a target chest slot; Shift plays no part.
void held_drop_system(DropTargets targets, Res<ButtonInput<MouseButton>> mouse, Res<PlayerData> player,
                      Res<WorldState> world, Res<HouseChestState> house_chest, Res<HudFlags> flags,
                      ResMut<HeldItem> held, ResMut<NetClient> net);

} // namespace velmora::client
