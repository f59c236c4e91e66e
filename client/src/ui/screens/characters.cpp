/*
 * Runs the character selection screen. setup_characters requests the list, clears the selection
 * and builds the nodes; update_characters refreshes the counter, turns row presses into
 * Session::selected, carries out menu actions and then rebuilds the rows if needed;
 * scroll_character_list moves the list with the wheel. The selection is a bare position in a list
 * that can change, so it is used through selected_character, which checks it against the current
 * list. Entering and deleting are requests to the server that name the character.
 */
#include "ui/screens/characters.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {

// With 3 characters and a limit of 8 this gives "Characters: 3/8". The unlimited value needs its
// own branch, or it would be printed as 4294967295.
std::string character_counter_text(std::size_t count, std::uint32_t max_characters) {
    if (max_characters == UNLIMITED_CHARACTERS) {
        return "Characters: " + std::to_string(count) + " (∞)";
    }
    return "Characters: " + std::to_string(count) + "/" + std::to_string(max_characters);
}

std::string character_row_text(const proto::CharacterSummary& character) {
    return character.name + "  [" + character.class_name + "]  Lv " + std::to_string(character.level);
}

std::string more_characters_text(std::size_t hidden) {
    return "… and " + std::to_string(hidden) + " more";
}

// The comparison is strict, so 7 of 8 leaves room and 8 of 8 does not. The unlimited value needs
// no branch here, being simply a very large limit.
bool below_character_limit(std::size_t count, std::uint32_t max_characters) {
    return count < static_cast<std::size_t>(max_characters);
}

// The stored index can outlive the list it was chosen from: index 4 yields nothing once only 3
// characters remain. Callers may index the list with the result without another check.
std::optional<std::size_t> selected_character(const Session& session) {
    if (session.selected && *session.selected < session.characters.size()) {
        return session.selected;
    }
    return std::nullopt;
}

// Called on each run of update_characters, so each text is compared through get() before it is
// written, leaving unchanged counters untouched.
void write_counter_texts(Query<Mut<Text>, With<CharacterSlotText>>& counters, const std::string& text) {
    counters.each([&](Mut<Text> counter) {
        if (counter.get().text != text) {
            counter->text = text;
        }
    });
}

namespace {

void spawn_preview_frame(Commands& commands, Entity parent) {
    EntityCommands frame = commands.entity(parent).spawn_child(Node{.width = px(CHARACTER_PREVIEW_SIZE),
                                                                    .height = px(CHARACTER_PREVIEW_SIZE),
                                                                    .padding = Edges::all(px(4)),
                                                                    .border = Edges::all(px(1))},
                                                               BackgroundColor{colours::field_background},
                                                               BorderColor{colours::frame_border});
    // The image node starts without a picture; update_char_preview finds it by its
    // CharPreviewImage marker and sets the image.
    frame.spawn_child(Node{.width = percent(100), .height = percent(100)}, ImageNode{}, CharPreviewImage{});
}

// Replaces the whole content of the list, including the highlight, which is why a mere change of
// selection also needs a rebuild.
void rebuild_rows(Commands& commands, Entity list_root, const Session& session) {
    commands.entity(list_root).despawn_descendants();
    if (session.characters.empty()) {
        spawn_text(commands, list_root, NO_CHARACTERS_TEXT, 18, Rgba{0.95f, 0.95f, 0.95f, 0.6f});
        return;
    }
    const std::optional<std::size_t> selected = selected_character(session);
    // With 40 characters, 32 rows are built and the closing line reads "… and 8 more". Rows are
    // taken from the front of the list, so a row's number is also its index in the session.
    const std::size_t shown = std::min(session.characters.size(), MAX_CHARACTER_ROWS);
    for (std::size_t i = 0; i < shown; ++i) {
        // An empty optional equals no index, so without a valid selection no row is highlighted.
        const Rgba background = selected == i ? colours::selected : colours::button_rest;
        EntityCommands row = commands.entity(list_root).spawn_child(
            Node{.align_items = Align::Center,
                 .width = px(CHARACTER_ROW_WIDTH),
                 .height = px(CHARACTER_ROW_HEIGHT),
                 .padding = Edges::axes(px(12), px(0)),
                 .flex_shrink = 0}, // rows keep their height; the list scrolls
            BorderRadius::all(4), BackgroundColor{background}, Interaction::None, CharacterRow{i});
        row.spawn_child(Node{}, Text{character_row_text(session.characters[i]), 18, colours::text});
    }
    if (shown < session.characters.size()) {
        spawn_text(commands, list_root, more_characters_text(session.characters.size() - shown), 16,
                   Rgba{0.95f, 0.95f, 0.95f, 0.6f});
    }
}

} // namespace

void setup_characters(Commands commands, ResMut<NetClient> net, ResMut<Session> session) {
    (void)send_message(*net, proto::ClientMessage::ListCharacters{});
    // An index kept from an earlier visit could point at a different character in the list now
    // requested.
    session->selected.reset();

    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Characters");
    // Starts blank; update_characters writes the count.
    const Entity counter = spawn_text(commands, root, {}, 15, Rgba{0.95f, 0.95f, 0.95f, 0.75f});
    commands.entity(counter).insert(CharacterSlotText{});

    const Entity row =
        commands.entity(root)
            .spawn_child(Node{.align_items = Align::Start, .column_gap = px(CHARACTER_BODY_GAP)})
            .id();
    // The list scrolls within the height of the preview beside it, so the buttons below stay in view.
    commands.entity(row).spawn_child(Node{.direction = FlexDirection::Column,
                                          .overflow = ui::Overflow::Scroll,
                                          .min_height = px(180),
                                          .max_height = px(CHARACTER_PREVIEW_SIZE),
                                          .row_gap = px(CHARACTER_ROW_GAP)},
                                     ui::ScrollPosition{}, ui::RelativeCursorPosition{}, CharacterListRoot{});
    spawn_preview_frame(commands, row);

    const Entity buttons =
        commands.entity(root).spawn_child(Node{.column_gap = px(CHARACTER_BUTTON_GAP)}).id();
    const auto button = [&](const char* label, MenuAction action) {
        spawn_action_button(commands, buttons, label, action, button_sizes::screen_row);
    };
    button("Join Server", MenuAction::EnterWorld);
    button("Create New", MenuAction::CreateNew);
    button("Delete Selected", MenuAction::DeleteSelected);
    button("Password", MenuAction::ChangePassword);
    // The button is decided once, when the screen is built, so update_characters checks the right
    // again when it is pressed.
    if (session.get().is_admin) {
        button("Accounts", MenuAction::Accounts);
    }
    button("Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_characters(MenuButtonPresses buttons,
                       Query<const Interaction&, const CharacterRow&, Changed<Interaction>> rows,
                       Query<Mut<Text>, With<CharacterSlotText>> counters,
                       Query<Entity, With<CharacterListRoot>> list_roots, ResMut<Session> session,
                       ResMut<NetClient> net, ResMut<NextState<AppState>> next, ResMut<HudFlags> hud,
                       Local<std::uint64_t> seen_revision, Commands commands) {
    write_counter_texts(
        counters, character_counter_text(session.get().characters.size(), session.get().max_characters));

    // Remembers a selection change made in this run. It leaves characters_rev as it was, so the
    // rebuild test below would otherwise miss it and keep the old highlight.
    bool selection_touched = false;
    rows.each([&](const Interaction& interaction, const CharacterRow& row) {
        if (interaction == Interaction::Pressed) {
            session->selected = row.index;
            selection_touched = true;
        }
    });

    // Handled after the rows, so a row pressed in the same run already counts as the selection for
    // entering or deleting.
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Back:
            next->set(AppState::Login);
            break;
        case MenuAction::EnterWorld:
            // Without a valid selection the press does nothing. Otherwise the name is stored in
            // the session and sent; the app state is not changed here.
            if (const auto index = selected_character(session.get())) {
                session->character_name = session->characters[*index].name;
                (void)send_message(*net, proto::ClientMessage::SelectCharacter{session->character_name});
            }
            break;
        case MenuAction::CreateNew:
            // At the limit the player stays on this screen and gets a status text instead.
            if (below_character_limit(session.get().characters.size(), session.get().max_characters)) {
                next->set(AppState::CreateCharacter);
            } else {
                session->status = NO_FREE_SLOTS_TEXT;
            }
            break;
        case MenuAction::DeleteSelected:
            if (const auto index = selected_character(session.get())) {
                (void)send_message(*net,
                                   proto::ClientMessage::DeleteCharacter{session->characters[*index].name});
                // The list is about to change under the old index: without this a second click
                // would delete whichever character moves into that row.
                session->selected.reset();
                // Forces a rebuild so the highlight goes at once, while the row itself stays until
                // the session's list changes.
                selection_touched = true;
            }
            break;
        case MenuAction::Accounts:
            if (session.get().is_admin) {
                next->set(AppState::Accounts);
            }
            break;
        case MenuAction::ChangePassword:
            // Password change is opened through a HUD flag, so the app stays in its current state.
            hud->pw_change_open = true;
            break;
        default:
            break;
        }
    }

    // A new revision or a touched selection leads to the rebuild; otherwise the function ends here
    // and the row entities, with their Interaction state, live on.
    if (session.get().characters_rev != *seen_revision) {
        *seen_revision = session.get().characters_rev;
    } else if (!selection_touched) {
        return;
    }
    const auto root = list_roots.single();
    if (!root) {
        return;
    }
    rebuild_rows(commands, std::get<0>(*root), session.get());
}

void scroll_character_list(MessageReader<MouseWheel> wheel,
                           Query<Mut<ui::ScrollPosition>, const ui::RelativeCursorPosition&,
                                 const ui::ComputedNode*, With<CharacterListRoot>>
                               lists) {
    // All wheel messages waiting in this run are added up, so several quick notches move the list
    // in one step.
    float lines = 0;
    for (const MouseWheel& w : wheel.read()) {
        lines += w.y;
    }
    // A NaN would pass through std::clamp and stay in offset_y, because each later offset is
    // computed from the previous one.
    if (lines == 0 || !std::isfinite(lines)) {
        return;
    }
    lists.each([&](Mut<ui::ScrollPosition> scroll, const ui::RelativeCursorPosition& cursor,
                   const ui::ComputedNode* computed) {
        // The wheel moves the list only while the pointer is over it. The messages have been read
        // by then, so they are not saved for later.
        if (!cursor.over) {
            return;
        }
        // Wheel away from the user shows the rows above.
        const float most = computed ? std::max(0.0f, computed->content.height - computed->view.height) : 0.0f;
        // One wheel line moves one row with its gap, 44 + 6 = 50 pixels, so a sum of -3 adds 150
        // to the offset.
        const float offset = scroll->offset_y - lines * (CHARACTER_ROW_HEIGHT + CHARACTER_ROW_GAP);
        // Ten rows take 10 * 44 + 9 * 6 = 494 pixels; in a view of 288 the offset can reach 206,
        // so 100 + 150 stops there. A list that fits its view, or has no computed size, is held at
        // 0.
        scroll->offset_y = std::clamp(offset, 0.0f, most);
    });
}

} // namespace velmora::client
