#pragma once
// The Tune window's buttons, the HUD's Tune button, and the value texts that follow the grip tables.
#include "ui/hud/grips/grip_copy.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/tuning/tune_state.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/clipboard.hpp>

namespace velmora::client {

// Acts on each button pressed this frame, kind by kind: the HUD's Tune button flips the window's
// flag; a tab button selects its tab; a worn nudge changes the item's entry (first seeded with the
// grip in effect); a worn reset restores the built-in entry or removes the tuned one; a worn copy
// puts the grip in effect on the clipboard; the held buttons do the same under the key
// "<item>@<bone>", never changing the fallback grips. A failed copy is logged and shown in the
// window's status line.
void tuning_button_system(
    Query<const Interaction&, With<TuningOpenButton>, Changed<Interaction>> open_buttons,
    Query<const Interaction&, const TuneTabButton&, Changed<Interaction>> tab_buttons,
    Query<const Interaction&, const WornNudge&, Changed<Interaction>> worn_nudges,
    Query<const Interaction&, const WornReset&, Changed<Interaction>> worn_resets,
    Query<const Interaction&, const WornCopy&, Changed<Interaction>> worn_copies,
    Query<const Interaction&, const HeldNudge&, Changed<Interaction>> held_nudges,
    Query<const Interaction&, const HeldReset&, Changed<Interaction>> held_resets,
    Query<const Interaction&, const HeldCopy&, Changed<Interaction>> held_copies,
    Query<Mut<Text>, const CopyStatusLine&> status_lines, ResMut<HudFlags> flags, ResMut<TuneState> state,
    ResMut<WornGrips> worn, ResMut<HeldGrips> held, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
    Res<DaggerGrip> dagger, Opt<ResMut<Clipboard>> clipboard);

// Rewrites the held rows' values and summaries when the held table or a fallback grip changed.
void held_labels_system(Res<HeldGrips> held, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
                        Res<DaggerGrip> dagger, Query<Mut<Text>, const HeldValueLabel&> values,
                        Query<Mut<Text>, const HeldReadout&, Without<HeldValueLabel>> readouts);

// Rewrites the worn rows' values when the worn table changed.
void worn_labels_system(Res<WornGrips> worn, Query<Mut<Text>, const WornValueLabel&> values);

} // namespace velmora::client
