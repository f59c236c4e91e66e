#include "ui/hud/pause.hpp"

#include "ui/hud/blocks_clicks.hpp"
#include "world/game_entity.hpp"

#include <string>
#include <utility>

namespace velmora::client {

namespace {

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
                                   Pointer{PointerPolicy::Block}, PwChangeRoot{}, MenuRoot{}, GameEntity{})
                            .id();
    commands.entity(root).spawn_child(Node{.margin = {.bottom = px(10)}},
                                      Text{"Change Password", 24, colours::text});
    const Entity old_field =
        spawn_text_field(commands, root, "current password", 32, TextFieldKind::Password);
    commands.entity(old_field).insert(PwOldField{});
    const Entity new_field = spawn_text_field(commands, root, "new password", 32, TextFieldKind::Password);
    commands.entity(new_field).insert(PwNewField{});
    spawn_panel_button(commands, root, "Submit", PwAction::Submit);
    spawn_panel_button(commands, root, "Cancel", PwAction::Cancel);
}

} // namespace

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
        case PwAction::Submit:
            (void)send_message(*net, proto::ClientMessage::ChangePassword{first_field_text(old_fields),
                                                                          first_field_text(new_fields)});
            break;
        case PwAction::Cancel:
            flags->pw_change_open = false;
            focus->field.reset();
            break;
        }
    });
}

} // namespace velmora::client
