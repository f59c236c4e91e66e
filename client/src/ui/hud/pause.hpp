#pragma once
// The two full-window overlays of play: the pause menu (resume, back to the characters, settings,
// log out, quit), opened with Escape through `HudFlags::pause_open`; and the password-change panel,
// a modal with the current and the new password, opened from the character screen (and in play)
// through `HudFlags::pw_change_open`. While either is open only the overlay takes clicks, and the
// world sees none of them.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

#include <cstdint>

namespace velmora::client {

struct PauseRoot {};

enum class PauseAction : std::uint8_t { Resume = 0, Characters = 1, LogOut = 2, Settings = 3, QuitGame = 4 };

struct PwChangeRoot {};
struct PwOldField {};
struct PwNewField {};

enum class PwAction : std::uint8_t { Submit = 0, Cancel = 1 };

// The panel's global z-order: above every screen and every HUD element.
inline constexpr std::int32_t PW_PANEL_Z = 1000;
// The pause menu's: above the HUD and its windows, below the password panel.
inline constexpr std::int32_t PAUSE_MENU_Z = 900;

// Builds the pause menu while the flag is set and removes it once the flag is cleared.
void ensure_pause_menu(Res<HudFlags> flags, Query<Entity, With<PauseRoot>> menus, Commands commands);
// Acts on a pressed pause button: Resume closes the menu; Characters leaves the world and keeps the
// connection; Settings opens the settings screen, which returns to play; Log Out disconnects and
// goes to the intro; Quit Game sends Logout and ends the program.
void pause_menu_system(Query<const Interaction&, const PauseAction&, Changed<Interaction>> buttons,
                       ResMut<HudFlags> flags, ResMut<NetClient> net, ResMut<NextState<AppState>> next,
                       ResMut<SettingsReturn> settings_return, MessageWriter<AppExit> exit);

// Builds the panel while the flag is set and removes it once the flag is cleared.
void ensure_pw_change(Res<HudFlags> flags, Query<Entity, With<PwChangeRoot>> panels, Commands commands);
// Submit sends the two passwords as typed; Cancel closes the panel and drops the keyboard focus.
void pw_change_system(Query<const Interaction&, const PwAction&, Changed<Interaction>> buttons,
                      Query<const TextField&, With<PwOldField>> old_fields,
                      Query<const TextField&, With<PwNewField>> new_fields, ResMut<HudFlags> flags,
                      ResMut<TextFocus> focus, ResMut<NetClient> net);

// The password panel on the character screen: built and handled among the screens while the
// Characters state lasts, and closed when the screen is left.
void add_pw_change_on_characters(App& app);

} // namespace velmora::client
