/*
 * Builds, removes and handles two modal overlays, with `HudFlags` as the link between their parts.
 * The two ensure functions compare a flag with the overlay roots that exist and spawn or despawn
 * to match, while the two button systems change the flags and leave the entities alone. A button
 * is tied to its effect by the action component inserted on it, which is also what the button
 * systems query for. Anything that wants an overlay open or closed therefore has to set the flag:
 * a root despawned by hand comes back while its flag is set.
 */
#include "ui/hud/pause.hpp"

#include "state/blocks_clicks.hpp"
#include "state/frame_sets.hpp"
#include "world/game_entity.hpp"

#include <string>
#include <utility>

namespace velmora::client {

namespace {

// Black at half opacity, so that play still shows through behind the menu.
constexpr Rgba PAUSE_BACKDROP{0, 0, 0, 0.5f};
constexpr ButtonSize PAUSE_BUTTON{220, 44, 6, 18};

void spawn_pause_menu(Commands& commands) {
    // The backdrop swallows clicks: a press on a button, or beside one, never reaches the world.
    const Entity root =
        commands
            .spawn(Node{.position = PositionType::Absolute,
                        .direction = FlexDirection::Column,
                        .justify_content = Justify::Center,
                        .align_items = Align::Center,
                        .width = percent(100),
                        .height = percent(100),
                        .row_gap = px(10)},
                   BackgroundColor{PAUSE_BACKDROP}, GlobalZIndex{PAUSE_MENU_Z}, Pointer{PointerPolicy::Block},
                   Interaction::None, BlocksClicks{}, PauseRoot{}, GameEntity{})
            .id();
    // The order here is the order on screen, top to bottom, and it differs from the order of the
    // enum's values: Settings (3) stands above Log Out (2).
    constexpr std::pair<const char*, PauseAction> buttons[] = {{"Resume", PauseAction::Resume},
                                                               {"Characters", PauseAction::Characters},
                                                               {"Settings", PauseAction::Settings},
                                                               {"Log Out", PauseAction::LogOut},
                                                               {"Quit Game", PauseAction::QuitGame}};
    for (const auto& [label, action] : buttons) {
        const Entity button = spawn_menu_button(commands, root, label, PAUSE_BUTTON);
        // Without this component `pause_menu_system` would not see the button at all.
        commands.entity(button).insert(action);
    }
}

// Unlike the pause menu's buttons, these carry `BlocksClicks` themselves as well as having it on
// the root.
void spawn_panel_button(Commands& commands, Entity parent, const char* label, PwAction action) {
    const Entity button = spawn_menu_button(commands, parent, label, button_sizes::panel);
    commands.entity(button).insert(action, BlocksClicks{});
}

void spawn_pw_panel(Commands& commands) {
    // MenuRoot and GameEntity: leaving a menu state or play removes the panel with the screen.
    // The panel is modal: it draws above every screen, and its backdrop stops the pointer from
    // reaching what lies beneath.
    const Entity root = commands
                            .spawn(Node{.position = PositionType::Absolute,
                                        .direction = FlexDirection::Column,
                                        .justify_content = Justify::Center,
                                        .align_items = Align::Center,
                                        .width = percent(100),
                                        .height = percent(100),
                                        .row_gap = px(10)},
                                   BackgroundColor{Rgba{0, 0, 0, 0.6f}}, GlobalZIndex{PW_PANEL_Z},
                                   Pointer{PointerPolicy::Block}, Interaction::None, BlocksClicks{},
                                   PwChangeRoot{}, MenuRoot{}, GameEntity{})
                            .id();
    // The title's margin comes on top of the column's 10 px row gap and sets it apart from the
    // fields.
    commands.entity(root).spawn_child(Node{.margin = {.bottom = px(10)}},
                                      Text{"Change Password", 24, colours::text});
    // Both fields are of the same kind; the markers inserted below are what lets
    // `pw_change_system` tell the current password from the new one.
    const Entity old_field =
        spawn_text_field(commands, root, "current password", 32, TextFieldKind::Password);
    commands.entity(old_field).insert(PwOldField{});
    const Entity new_field = spawn_text_field(commands, root, "new password", 32, TextFieldKind::Password);
    commands.entity(new_field).insert(PwNewField{});
    spawn_panel_button(commands, root, "Submit", PwAction::Submit);
    spawn_panel_button(commands, root, "Cancel", PwAction::Cancel);
}

} // namespace

// Can run every frame: with the flag set and a menu present, or the flag cleared and none present,
// it does nothing. The check for an existing root is what prevents a second menu on the next run.
void ensure_pause_menu(Res<HudFlags> flags, Query<Entity, With<PauseRoot>> menus, Commands commands) {
    if (flags->pause_open) {
        if (menus.empty()) {
            spawn_pause_menu(commands);
        }
        return;
    }
    menus.each([&](Entity menu) { commands.entity(menu).despawn(); });
}

// The `Changed` filter lets a button through when its interaction changes, so a press acts once
// and not for as long as the button is held.
void pause_menu_system(Query<const Interaction&, const PauseAction&, Changed<Interaction>> buttons,
                       ResMut<HudFlags> flags, ResMut<NetClient> net, ResMut<NextState<AppState>> next,
                       ResMut<SettingsReturn> settings_return, MessageWriter<AppExit> exit) {
    buttons.each([&](const Interaction& interaction, const PauseAction& action) {
        if (interaction != Interaction::Pressed) {
            // Leaves the lambda, not the system: the remaining buttons are still looked at.
            return;
        }
        switch (action) {
        case PauseAction::Resume:
            // Clearing the flag is enough; `ensure_pause_menu` then removes the entities.
            flags->pause_open = false;
            break;
        // The result of the send is dropped, so the change of screen goes ahead whether or not the
        // message went out.
        case PauseAction::Characters:
            // The connection stays; leaving play tears the world and the HUD down.
            (void)send_message(*net, proto::ClientMessage::LeaveWorld{});
            next->set(AppState::Characters);
            break;
        case PauseAction::LogOut:
            disconnect(*net);
            next->set(AppState::Intro);
            break;
        // The flag is cleared so that the menu is not open again on the return to play, and the
        // return state is stored before the change of state is requested.
        case PauseAction::Settings:
            flags->pause_open = false;
            settings_return->state = AppState::Game;
            next->set(AppState::Settings);
            break;
        // The message is handed over before the exit is requested, as nothing can be sent once the
        // program ends.
        case PauseAction::QuitGame:
            (void)send_message(*net, proto::ClientMessage::Logout{});
            exit.write(AppExit::success());
            break;
        }
    });
}

// Works as `ensure_pause_menu` does. Closing removes the fields with the panel, so a reopened
// panel starts with new fields and not with what was typed before.
void ensure_pw_change(Res<HudFlags> flags, Query<Entity, With<PwChangeRoot>> panels, Commands commands) {
    if (flags->pw_change_open) {
        if (panels.empty()) {
            spawn_pw_panel(commands);
        }
        return;
    }
    panels.each([&](Entity panel) { commands.entity(panel).despawn(); });
}

void pw_change_system(Query<const Interaction&, const PwAction&, Changed<Interaction>> buttons,
                      Query<const TextField&, With<PwOldField>> old_fields,
                      Query<const TextField&, With<PwNewField>> new_fields, ResMut<HudFlags> flags,
                      ResMut<TextFocus> focus, ResMut<NetClient> net) {
    buttons.each([&](const Interaction& interaction, const PwAction& action) {
        if (interaction != Interaction::Pressed) {
            return;
        }
        switch (action) {
        // The flag stays set, so pressing Submit does not by itself take the panel away.
        case PwAction::Submit:
            (void)send_message(*net, proto::ClientMessage::ChangePassword{first_field_text(old_fields),
                                                                          first_field_text(new_fields)});
            break;
        case PwAction::Cancel:
            flags->pw_change_open = false;
            // The focused field is about to go with the panel, and the focus must not keep naming
            // an entity that is gone.
            focus->field.reset();
            break;
        }
    });
}

void add_pw_change_on_characters(App& app) {
    configure_frame_sets(app);
    // Both systems are gated on the Characters state, so this registration has no effect during
    // play.
    app.add_systems(Update, VELMORA_SYSTEM(ensure_pw_change), VELMORA_SYSTEM(pw_change_system),
                    in_state(AppState::Characters), in_set(FrameSet::Screens))
        .add_systems(OnExit(AppState::Characters), VELMORA_SYSTEM(close_pw_overlay));
}

} // namespace velmora::client
