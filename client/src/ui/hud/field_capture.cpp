/*
 * Settles each frame whether typing or play gets the keyboard, from the focused field and the chat
 * flag, and shows or hides the admin button by the session's flag.
 */
#include "ui/hud/field_capture.hpp"

namespace velmora::client {

void game_field_capture(ResMut<TextFocus> focus, Query<Entity, With<TextField>, Without<ChatBar>> fields,
                        Query<Entity, With<ChatBar>> chat_bars, Res<HudFlags> flags,
                        ResMut<KeyboardCaptured> captured) {
    const std::optional<Entity> focused = focus.get().field;
    if (focused && !flags->chat_open && chat_bars.contains(*focused)) {
        focus->field.reset();
    }
    // The fields query excludes the chat bar, so the focus just cleared above, still held in this
    // copy, cannot count as another field.
    const bool other_field = focused && fields.contains(*focused);
    const bool wanted = other_field || flags->chat_open;
    if (captured.get().captured != wanted) {
        captured->captured = wanted;
    }
}

void admin_visibility_system(Res<Session> session, Query<Mut<Node>, With<AdminOpenButton>> buttons) {
    const Display wanted = session->is_admin ? Display::Flex : Display::None;
    buttons.each([&](Mut<Node> node) {
        if (node.get().display != wanted) {
            node->display = wanted;
        }
    });
}

} // namespace velmora::client
