#pragma once
// The action bar: five slots at the bottom centre whose first is the auto-attack button, showing
// the picture of the weapon in the main hand.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/tooltip_text.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

struct ActionbarAttack {}; // the auto-attack slot
struct ActionbarIcon {};   // the picture inside it

// Spawns the row of slots under `root`; the first slot is the attack button with the fist's picture.
void spawn_action_bar(Commands& commands, Entity root);

// Keeps the attack slot's picture that of the main-hand item (the fist when the hand is empty).
// Compared with what the icon names every frame, so the picture is right even when the
// equipment changed while the HUD was not built.
void actionbar_icon_system(Res<PlayerData> player, Query<Mut<IconPath>, With<ActionbarIcon>> icons);

// Sends `AttackTarget` once for every press of the attack slot, target or not.
void actionbar_click_system(Query<const Interaction&, With<ActionbarAttack>, Changed<Interaction>> slots,
                            ResMut<NetClient> net);

} // namespace velmora::client
