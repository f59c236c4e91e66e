#pragma once
// The widget kit every menu screen is built from: builders for the screen root, titles, buttons,
// text fields and the status line, and the systems that run them in every state.
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/menu_action.hpp"
#include "ui/widgets/text_field.hpp"
#include "ui/widgets/text_focus.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/typing.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::client {

inline constexpr float TITLE_FONT_SIZE = 48;
inline constexpr float INTRO_TITLE_FONT_SIZE = 64;

// The full-window, centred column every menu screen starts with.
Entity spawn_menu_root(Commands& commands);
void spawn_menu_title(Commands& commands, Entity parent, std::string text, float font_size = TITLE_FONT_SIZE);
// A 240 x 64 button with a centred label; the caller adds `MenuButton` and its `MenuAction`.
Entity spawn_menu_button(Commands& commands, Entity parent, std::string label);
// A menu button that follows the pointer and carries `action`.
Entity spawn_action_button(Commands& commands, Entity parent, std::string label, MenuAction action);
// A 300 x 40 text field with its label child.
Entity spawn_text_field(Commands& commands, Entity parent, std::string placeholder, std::size_t max_len,
                        TextFieldKind kind);
// The status line; the last child of every screen root.
Entity spawn_notice(Commands& commands, Entity parent);
// A plain text child.
Entity spawn_text(Commands& commands, Entity parent, std::string text, float font_size, Rgba colour);

// The view every screen uses to find its pressed buttons.
using MenuButtonPresses = Query<const Interaction&, const MenuAction&, Changed<Interaction>>;

// The actions of the buttons that turned pressed since the calling system last ran, in visiting
// order. Holding a button down yields its action once.
[[nodiscard]] std::vector<MenuAction> pressed_menu_actions(MenuButtonPresses& buttons);

// Focus by press, focus loss by a click elsewhere, typing into the focused field, and the label
// and border of every field.
void text_field_system(
    Query<Entity, TextField&, const Interaction&, Mut<BorderColor>, const Children*> fields,
    Query<Mut<Text>, With<TextFieldLabel>> labels, ResMut<TextFocus> focus,
    Res<ButtonInput<MouseButton>> mouse, MessageReader<KeyboardInput> keys, MessageReader<TextInput> typed);

// Rest, hover and press colours of menu buttons, written only when their state changed.
void button_hover_system(
    Query<const Interaction&, Mut<BackgroundColor>, With<MenuButton>, Changed<Interaction>> buttons);

// Keeps every status line equal to the session's status text.
void update_notice(Query<Mut<Text>, With<NoticeText>> notices, Res<Session> session);

// Removes every menu screen with its whole tree.
void despawn_menu(Query<Entity, With<MenuRoot>> roots, Commands commands);

// Closes the password panel's flag when the character screen is left.
void close_pw_overlay(ResMut<HudFlags> flags);

// The text of the first field carrying `Marker`, or "" when there is none.
template <class Marker>
[[nodiscard]] std::string first_field_text(Query<const TextField&, With<Marker>>& fields) {
    for (const TextField& field : fields) {
        return field.text;
    }
    return {};
}

} // namespace velmora::client
