/*
 * Spawns the create-character form and runs it against the session state. The setup tags the
 * counter, name field, class buttons and hint with marker components, and the update finds them
 * again only through its queries. The chosen class and the status text live in Session, so a press
 * on a button writes there and the widgets are painted from it. One lock rule, built on the
 * class-to-building table, feeds the button colours, the hint and the check made before the
 * request is sent.
 */
#include "ui/screens/create.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora::client {

std::string_view class_building(std::string_view class_name) {
    if (class_name == "Priest") {
        return "Chapel";
    }
    if (class_name == "Rogue") {
        return "Tavern";
    }
    return {};
}

bool class_locked(std::string_view class_name, std::span<const std::string> unlocked) {
    // A class without a building returns before the list is searched, so "Warrior" is open even
    // with an empty list, and so is a name the table doesn't know. "Rogue" with only "Priest"
    // listed is locked.
    if (class_building(class_name).empty()) {
        return false;
    }
    return std::find(unlocked.begin(), unlocked.end(), class_name) == unlocked.end();
}

// Call it only for a class that class_building knows, since the sentence is built around the
// building's name.
std::string locked_class_status(std::string_view class_name) {
    return std::string(class_name) + " is locked — this server needs a " +
           std::string(class_building(class_name)) + ".";
}

std::string class_hint(std::string_view class_name, std::span<const std::string> unlocked) {
    if (!class_locked(class_name, unlocked)) {
        return {};
    }
    return "Locked — needs a " + std::string(class_building(class_name)) + " on this server";
}

void setup_create_character(Commands commands) {
    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Create Character");
    // Spawned empty; the update writes the count on its first run.
    const Entity counter = spawn_text(commands, root, {}, 15, Rgba{0.95f, 0.95f, 0.95f, 0.75f});
    commands.entity(counter).insert(CharacterSlotText{});
    const Entity name = spawn_text_field(commands, root, "character name", 24, TextFieldKind::Plain);
    commands.entity(name).insert(CharNameField{});
    spawn_text(commands, root, "Class:", 18, Rgba{0.95f, 0.95f, 0.95f, 0.7f});

    const Entity row = commands.entity(root).spawn_child(Node{.column_gap = px(8)}).id();
    for (const std::string_view class_name : CLASS_NAMES) {
        const Entity button = spawn_menu_button(commands, row, std::string(class_name), button_sizes::choice);
        // The button carries its own class name, so the update doesn't depend on the order of the
        // buttons in the row.
        commands.entity(button).insert(ClassButton{std::string(class_name)});
    }

    const Entity hint = spawn_text(commands, root, {}, 14, Rgba{0.95f, 0.95f, 0.95f, 0.55f});
    commands.entity(hint).insert(ClassHintText{});
    spawn_action_button(commands, root, "Create", MenuAction::CreateCharacter);
    spawn_action_button(commands, root, "Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_create_character(
    MenuButtonPresses buttons, Query<Mut<Text>, With<CharacterSlotText>> counters,
    Query<Mut<Text>, With<ClassHintText>> hints,
    Query<const Interaction&, const ClassButton&, Mut<BackgroundColor>> class_buttons,
    Query<const TextField&, With<CharNameField>> name_fields, ResMut<Session> session, ResMut<NetClient> net,
    ResMut<NextState<AppState>> next) {
    write_counter_texts(
        counters, character_counter_text(session.get().characters.size(), session.get().max_characters));
    // Filled in before the buttons are painted, so one of them is highlighted from the first run
    // and a request never carries an empty class. The default needs no building, so it is usable
    // on a server with nothing unlocked.
    if (session.get().selected_class.empty()) {
        session->selected_class = std::string(DEFAULT_CLASS);
    }

    const std::vector<std::string> unlocked = session.get().unlocked_classes;
    // A copy taken before the loop: a press changes the session, but each button in this run is
    // still compared with the old selection. The highlight therefore moves on the next run.
    const std::string selected = session.get().selected_class;
    class_buttons.each(
        [&](const Interaction& interaction, const ClassButton& button, Mut<BackgroundColor> background) {
            const bool pressed = interaction == Interaction::Pressed;
            if (class_locked(button.class_name, unlocked)) {
                set_color_if_neq(background, colours::locked);
                if (pressed) {
                    session->status = locked_class_status(button.class_name);
                }
                // Leaves only this button's callback; a locked class gives a status text and never
                // becomes the selection.
                return;
            }
            set_color_if_neq(background,
                             button.class_name == selected ? colours::selected : colours::button_rest);
            if (pressed) {
                session->selected_class = button.class_name;
            }
        });

    // Read again after the loop, so the hint and a request in this run use a class that was
    // pressed just now.
    const std::string chosen = session.get().selected_class;
    const std::string hint = class_hint(chosen, unlocked);
    hints.each([&](Mut<Text> text) {
        if (text.get().text != hint) {
            text->text = hint;
        }
    });

    const std::string name = first_field_text(name_fields);
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Back:
            next->set(AppState::Characters);
            break;
        case MenuAction::CreateCharacter:
            // Without a name nothing is sent and the status stays as it was.
            if (name.empty()) {
                break;
            }
            // The button loop refuses locked classes, but the selection is kept in the session and
            // may have been made against a different unlocked list, so it is checked again here.
            if (class_locked(chosen, unlocked)) {
                session->status = PICK_UNLOCKED_CLASS_TEXT;
            } else {
                (void)send_message(*net, proto::ClientMessage::CreateCharacter{name, chosen});
            }
            break;
        default:
            break;
        }
    }
}

} // namespace velmora::client
