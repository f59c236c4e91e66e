/*
 * Builds the common widgets of the menu screens and runs their behaviour each frame. The spawn
 * functions attach marker components, and the systems find their entities by those markers alone,
 * so a widget missing its marker is drawn but stays lifeless. A screen starts with
 * spawn_menu_root, hangs everything else below it, and is later removed whole by despawn_menu.
 * Buttons report through pressed_menu_actions, which each screen calls from its own update system.
 * Text fields share one focus, held in TextFocus, and keep the real text in TextField, while the
 * visible label is derived from it.
 */
#include "ui/widgets/kit.hpp"

#include <utility>

namespace velmora::client {

Entity spawn_menu_root(Commands& commands) {
    return commands
        .spawn(MenuRoot{},
               Node{.direction = FlexDirection::Column,
                    .justify_content = Justify::Center,
                    .align_items = Align::Center,
                    .width = percent(100),
                    .height = percent(100),
                    .row_gap = px(14)},
               BackgroundColor{colours::screen_background})
        .id();
}

Entity spawn_text(Commands& commands, Entity parent, std::string text, float font_size, Rgba colour) {
    return commands.entity(parent).spawn_child(Node{}, Text{std::move(text), font_size, colour}).id();
}

void spawn_menu_title(Commands& commands, Entity parent, std::string text, float font_size) {
    commands.entity(parent).spawn_child(Node{.margin = {.bottom = px(20)}},
                                        Text{std::move(text), font_size, colours::text});
}

Entity spawn_menu_button(Commands& commands, Entity parent, std::string label, const ButtonSize& size) {
    // The button starts with Interaction::None, which matches its rest colour. It has no
    // MenuButton yet, so button_hover_system passes over it until a caller adds one.
    EntityCommands button = commands.entity(parent).spawn_child(
        Node{.justify_content = Justify::Center,
             .align_items = Align::Center,
             .width = px(size.width),
             .height = px(size.height)},
        BorderRadius::all(size.corner_radius), BackgroundColor{colours::button_rest}, Interaction::None);
    button.spawn_child(Node{}, Text{std::move(label), size.font_size, colours::text});
    return button.id();
}

Entity spawn_action_button(Commands& commands, Entity parent, std::string label, MenuAction action,
                           const ButtonSize& size) {
    const Entity button = spawn_menu_button(commands, parent, std::move(label), size);
    // Both parts are needed: MenuButton lets button_hover_system colour the button, and the action
    // lets pressed_menu_actions report it.
    commands.entity(button).insert(MenuButton{}, action);
    return button;
}

Entity spawn_text_field(Commands& commands, Entity parent, std::string placeholder, std::size_t max_len,
                        TextFieldKind kind) {
    // The label takes a copy of the placeholder, because the string itself is moved into TextField
    // further down, where field_label needs it each time the field is empty.
    Text label{placeholder, 18, colours::field_placeholder};
    label.wrap = ui::TextWrap::None;
    // The 2 px border is there from the start, only transparent, so gaining the focus changes a
    // colour and does not shift the layout.
    EntityCommands field = commands.entity(parent).spawn_child(
        // One line, clipped to the box; when it is too long its end (where the caret is) stays in view.
        Node{.align_items = Align::Center,
             .overflow = ui::Overflow::Clip,
             .align_end_on_overflow = true,
             .width = px(300),
             .height = px(40),
             .padding = Edges::axes(px(10), px(0)),
             .border = Edges::all(px(2))},
        Interaction::None, TextField{{}, std::move(placeholder), max_len, kind},
        BorderColor{colours::transparent}, BorderRadius::all(4), BackgroundColor{colours::field_background});
    field.spawn_child(Node{}, std::move(label), TextFieldLabel{});
    return field.id();
}

Entity spawn_notice(Commands& commands, Entity parent) {
    // The line starts empty; update_notice fills it from the session's status.
    const Entity notice = spawn_text(commands, parent, {}, 16, colours::notice);
    commands.entity(notice).insert(NoticeText{});
    return notice;
}

std::vector<MenuAction> pressed_menu_actions(MenuButtonPresses& buttons) {
    std::vector<MenuAction> actions;
    buttons.each([&](const Interaction& interaction, const MenuAction& action) {
        // The Changed filter also lets through buttons that have just become hovered or gone back
        // to rest, so the state itself still has to be tested.
        if (interaction == Interaction::Pressed) {
            actions.push_back(action);
        }
    });
    return actions;
}

void text_field_system(
    Query<Entity, TextField&, const Interaction&, Mut<BorderColor>, const Children*> fields,
    Query<Mut<Text>, With<TextFieldLabel>> labels, ResMut<TextFocus> focus, Res<ui::PointerInput> pointer,
    MessageReader<KeyboardInput> keys, MessageReader<TextInput> typed) {
    // 1. A pressed field takes the focus.
    bool field_pressed = false;
    // The fields are not filtered by change, so a field held down claims the focus again on every
    // frame. Should two be pressed at once, the one visited last keeps it.
    fields.each([&](Entity e, TextField&, const Interaction& interaction, Mut<BorderColor>, const Children*) {
        if (interaction == Interaction::Pressed) {
            focus->field = e;
            field_pressed = true;
        }
    });
    // 2. A click anywhere else takes it away.
    const std::optional<ui::PointerEdge>& edge = pointer->edge;
    const bool left_press = edge && edge->pressed && edge->button == MouseButton::Left;
    // A press on a field is a left press too, so field_pressed must be known before this line;
    // otherwise the click that gives the focus would take it away again.
    const bool clicked_elsewhere = left_press && !field_pressed;
    if (clicked_elsewhere && focus.get().field) {
        focus->field.reset();
    }

    // 3. Typing, keys and text in the order they arrived. Both readers are drained every frame, so
    // keys pressed while no field has the focus never reach a field focused later.
    const auto typing = in_arrival_order(keys.read(), typed.read());
    // Read after both focus steps, so text arriving in the frame of the click goes to the newly
    // focused field. The common order matters: "a", Backspace, "b" must leave "b", which handling
    // all keys before all text would not give.
    const std::optional<Entity> focused = focus.get().field;
    if (!clicked_elsewhere && focused) {
        // The focus may name a field that went away with its screen, as despawn_menu does not
        // reset TextFocus. The lookup then fails and the typing is dropped.
        if (auto target = fields.get(*focused)) {
            TextField& field = std::get<1>(*target);
            for (const TypingEvent& event : typing) {
                if (event.key != nullptr && event.key->pressed && event.key->key == KeyCode::Backspace) {
                    (void)erase_last_char(field);
                } else if (event.text != nullptr) {
                    (void)type_into(field, event.text->text);
                }
            }
        }
    }

    // 4. Labels and borders.
    fields.each([&](Entity e, TextField& field, const Interaction&, Mut<BorderColor> border,
                    const Children* children) {
        // An empty focus equals no entity, so every field then gets the transparent border.
        const bool has_focus = focused == e;
        set_color_if_neq(border, has_focus ? colours::focused_border : colours::transparent);
        if (children == nullptr) {
            return;
        }
        // Taken after the typing step, so the label shows this frame's characters.
        const FieldLabel shown = field_label(field, has_focus);
        for (Entity child : children->entities) {
            if (auto label = labels.get(child)) {
                Mut<Text>& text = std::get<0>(*label);
                // Text and colour are compared together, since a field can keep its text and still
                // change colour: typing a text equal to the placeholder, then leaving the field,
                // alters only the colour. Equal labels are not written.
                if (text.get().text != shown.text || !(text.get().color == shown.colour)) {
                    text->text = shown.text;
                    text->color = shown.colour;
                }
            }
        }
    });
}

void button_hover_system(
    Query<const Interaction&, Mut<BackgroundColor>, With<MenuButton>, Changed<Interaction>> buttons) {
    // A button keeps its colour until its Interaction changes again, so a colour set on a
    // MenuButton by other code lasts only until the next hover, press or release.
    buttons.each([](const Interaction& interaction, Mut<BackgroundColor> background) {
        switch (interaction) {
        case Interaction::Pressed:
            *background = BackgroundColor{colours::button_pressed};
            break;
        case Interaction::Hovered:
            *background = BackgroundColor{colours::button_hovered};
            break;
        case Interaction::None:
            *background = BackgroundColor{colours::button_rest};
            break;
        }
    });
}

void update_notice(Query<Mut<Text>, With<NoticeText>> notices, Res<Session> session) {
    notices.each([&](Mut<Text> text) {
        // Compared on each run but written only when the status differs, so an unchanged line is
        // left untouched.
        if (text.get().text != session->status) {
            text->text = session->status;
        }
    });
}

void despawn_menu(Query<Entity, With<MenuRoot>> roots, Commands commands) {
    // Roots are picked by marker and not by state, so one system serves the exit of every menu
    // screen, and whatever else carries MenuRoot goes with them.
    roots.each([&](Entity root) { commands.entity(root).despawn(); });
}

void close_pw_overlay(ResMut<HudFlags> flags) {
    flags->pw_change_open = false;
}

} // namespace velmora::client
