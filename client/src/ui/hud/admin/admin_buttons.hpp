#pragma once
// The Admin window's buttons, the HUD's Admin button, and the value texts that follow the fallback
// grips.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/grips/grip_copy.hpp"
#include "ui/hud/hud_state.hpp"
#include "world/weapon/grip.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/clipboard.hpp>

namespace velmora::client {

// Acts on each button pressed this frame, in this order of kinds: the HUD's Admin button flips the
// window's flag; a tab button selects its tab; "-" and "+" nudge a fallback grip (the scale stays at
// least 0.05); "Reset" restores a grip's built-in value; "Copy" puts the grip's three field lines on
// the clipboard (a failure is logged and shown in the window's status line); a coin button sends
// `AdminGrantCoins`. Nothing acts without admin rights.
void admin_button_system(Query<const Interaction&, With<AdminOpenButton>, Changed<Interaction>> open_buttons,
                         Query<const Interaction&, const AdminTabButton&, Changed<Interaction>> tab_buttons,
                         Query<const Interaction&, const GripNudge&, Changed<Interaction>> nudges,
                         Query<const Interaction&, const GripReset&, Changed<Interaction>> resets,
                         Query<const Interaction&, const GripCopy&, Changed<Interaction>> copies,
                         Query<const Interaction&, const CheatCoins&, Changed<Interaction>> coins,
                         Query<Mut<Text>, const CopyStatusLine&> status_lines, Res<Session> session,
                         ResMut<HudFlags> flags, ResMut<AdminState> state, ResMut<WeaponGrip> weapon,
                         ResMut<ShieldGrip> shield, ResMut<DaggerGrip> dagger,
                         Opt<ResMut<Clipboard>> clipboard, ResMut<NetClient> net);

// Rewrites the value texts and summaries from the fallback grips when any of them changed since the
// last run.
void grip_labels_system(Res<WeaponGrip> weapon, Res<ShieldGrip> shield, Res<DaggerGrip> dagger,
                        Query<Mut<Text>, const GripValueLabel&> values,
                        Query<Mut<Text>, const GripReadout&, Without<GripValueLabel>> readouts);

} // namespace velmora::client
