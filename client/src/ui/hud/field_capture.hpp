#pragma once
// Who holds the keyboard in play, and who sees the "Admin" button.
#include "state/state.hpp"
#include "state/text_focus.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/text_field.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/input/input_resources.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// A focused text field other than the chat bar captures the keyboard; otherwise the keyboard is
// captured exactly while the chat is open. The chat bar is hidden while the chat is closed, so it
// gives up the focus then: keys meant for walking are never typed into it.
void game_field_capture(ResMut<TextFocus> focus, Query<Entity, With<TextField>, Without<ChatBar>> fields,
                        Query<Entity, With<ChatBar>> chat_bars, Res<HudFlags> flags,
                        ResMut<KeyboardCaptured> captured);

// Shows the "Admin" button to admin accounts only; a node is written only when it must change.
void admin_visibility_system(Res<Session> session, Query<Mut<Node>, With<AdminOpenButton>> buttons);

} // namespace velmora::client
