#pragma once
// The release of a dragged stack: the one message that its source and the control where the
// release happened call for; the hand is emptied on every release.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

using DropTargets = Query<Entity, const InvSlot*, const EquipSlotButton*, Has<ChestPane>, const ChestSlot*,
                          Has<HouseChestPane>, const HouseChestSlot*, Has<SellPane>, const BuybackSlot*>;

// On a release of the left button, the target is the first control at the release's own place in
// the order inventory cell, equipment button, trade chest (pane, then cell), house chest (pane,
// then cell), sell pane or buyback cell. A drop never names a target chest slot; Shift plays no
// part.
void held_drop_system(DropTargets targets, Res<ui::PointerInput> pointer, Res<PlayerData> player,
                      Res<WorldState> world, Res<HouseChestState> house_chest, Res<HudFlags> flags,
                      ResMut<HeldItem> held, ResMut<NetClient> net);

} // namespace velmora::client
