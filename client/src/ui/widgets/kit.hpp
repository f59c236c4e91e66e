#pragma once
// The widget kit every menu screen is built from: builders for the screen root, titles, buttons,
// text fields and the status line, and the systems that run them in every state.
#include "state/hud_flags.hpp"
#include "state/state.hpp"
#include "state/text_focus.hpp"
#include "ui/widgets/menu_action.hpp"
#include "ui/widgets/text_field.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/typing.hpp>
#include <velmora/ui/pointer_input.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::client {

inline constexpr float TITLE_FONT_SIZE = 48;
inline constexpr float INTRO_TITLE_FONT_SIZE = 64;

// How UI entities end: every top-level root carries the marker of its lifetime, `MenuRoot` for a
// menu screen (and the password panel), `GameEntity` for a play-time root, and goes with its whole
// tree when that lifetime ends. Nothing below a root is despawned on its own; the one exception is
// a list or a window body whose children are rebuilt wholesale (`despawn_descendants` on it).

// The measures of a button: border box, corner radius and the font size of its label.
struct ButtonSize {
    float width = 0;
    float height = 0;
    float corner_radius = 0;
    float font_size = 0;
};

namespace button_sizes {
// The main column of the menu screens.
inline constexpr ButtonSize menu{240, 64, 6, 22};
// The characters screen's row of buttons.
inline constexpr ButtonSize screen_row{170, 48, 6, 18};
// The settings screen's square "-" and "+" steps, without rounded corners.
inline constexpr ButtonSize step{48, 48, 0, 22};
// The class choices of character creation.
inline constexpr ButtonSize choice{130, 44, 6, 18};
// The buttons of the password panel.
inline constexpr ButtonSize panel{220, 40, 6, 16};
} // namespace button_sizes

// The full-window, centred column every menu screen starts with.
Entity spawn_menu_root(Commands& commands);
void spawn_menu_title(Commands& commands, Entity parent, std::string text, float font_size = TITLE_FONT_SIZE);
// A pressable node of `size` in the rest colour with its label centred; the caller adds what the
// button means (a `MenuAction` with `MenuButton`, or a panel's own action).
Entity spawn_menu_button(Commands& commands, Entity parent, std::string label,
                         const ButtonSize& size = button_sizes::menu);
// A button that follows the pointer (`MenuButton`) and carries `action`.
Entity spawn_action_button(Commands& commands, Entity parent, std::string label, MenuAction action,
                           const ButtonSize& size = button_sizes::menu);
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

// Focus by press, focus loss by a left press made anywhere else, typing into the focused field,
// and the label and border of every field.
void text_field_system(
    Query<Entity, TextField&, const Interaction&, Mut<BorderColor>, const Children*> fields,
    Query<Mut<Text>, With<TextFieldLabel>> labels, ResMut<TextFocus> focus, Res<ui::PointerInput> pointer,
    MessageReader<KeyboardInput> keys, MessageReader<TextInput> typed);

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
