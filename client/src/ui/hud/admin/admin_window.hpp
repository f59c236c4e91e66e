#pragma once
// The Admin window: opened and closed with `HudFlags::admin_open`, only for admin accounts, and its
// body rebuilt whole when it is new or the selected tab changed.
#include "state/state.hpp"
#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/weapon/grip.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>

namespace velmora::client {

// Spawns the window frame when the flag is set (its body is built in a later frame, once the frame
// exists), builds the tab row and the selected tab's content when the body does not hold that tab,
// and despawns the window when the flag is cleared. Without admin rights the flag is cleared, so
// neither the developer switch nor a flag left from before the rights were lost shows the window.
void admin_window_system(ResMut<HudFlags> flags, Res<Session> session, ResMut<AdminState> state,
                         Res<WindowPositions> positions, Res<Window> screen,
                         Query<Entity, const GameWindow&> windows, Res<WeaponGrip> weapon,
                         Res<ShieldGrip> shield, Res<DaggerGrip> dagger, Commands commands);

} // namespace velmora::client
