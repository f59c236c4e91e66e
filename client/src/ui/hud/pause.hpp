#pragma once
// The password-change panel: a modal overlay with the current and the new password, opened from
// the character screen (and in play) through `HudFlags::pw_change_open`. While it is open only the
// panel takes clicks.
#include "net/net.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

#include <cstdint>

namespace velmora::client {

struct PwChangeRoot {};
struct PwOldField {};
struct PwNewField {};

enum class PwAction : std::uint8_t { Submit = 0, Cancel = 1 };

// The panel's global z-order: above every screen and every HUD element.
inline constexpr std::int32_t PW_PANEL_Z = 1000;

// Builds the panel while the flag is set and removes it once the flag is cleared.
void ensure_pw_change(Res<HudFlags> flags, Query<Entity, With<PwChangeRoot>> panels, Commands commands);
// Submit sends the two passwords as typed; Cancel closes the panel and drops the keyboard focus.
void pw_change_system(Query<const Interaction&, const PwAction&, Changed<Interaction>> buttons,
                      Query<const TextField&, With<PwOldField>> old_fields,
                      Query<const TextField&, With<PwNewField>> new_fields, ResMut<HudFlags> flags,
                      ResMut<TextFocus> focus, ResMut<NetClient> net);

} // namespace velmora::client
