#pragma once
// The Tune window: opened and closed with `HudFlags::tune_open`; its tabs follow the own
// character's equipment, and its content is rebuilt only when the tabs or the selection change.
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/tuning/tune_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>

namespace velmora::client {

// Each frame: despawns the window when the flag is cleared, or spawns its frame when the flag is set
// (the content follows in the next frame); makes the tab list from `PlayerData`'s equipment and keeps
// the selected tab valid (also while the window is closed); and, with a window to build into,
// rebuilds the content when the selected tab or the list differ from what it was built for.
void tuning_window_system(Res<HudFlags> flags, Res<PlayerData> player, Res<HeldGrips> held,
                          Res<WornGrips> worn, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
                          Res<DaggerGrip> dagger, Res<WindowPositions> positions, Res<Window> screen,
                          ResMut<TuneState> state, Query<Entity, const GameWindow&> windows,
                          Commands commands);

} // namespace velmora::client
