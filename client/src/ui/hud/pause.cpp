#include "ui/hud/pause.hpp"

#include <string>
#include <utility>

namespace velmora::client {

namespace {

void spawn_panel_button(Commands& commands, Entity parent, const char* label, PwAction action) {
    Node node;
    node.width = Val::px(220);
    node.height = Val::px(40);
    node.align_items = Align::Center;
    node.justify_content = Justify::Center;
    EntityCommands button =
        commands.entity(parent).spawn_child(std::move(node), BorderRadius::all(6),
                                            BackgroundColor{colours::button_rest}, Interaction::None, action);
    button.spawn_child(Node{}, Text{label, 16, colours::text});
}

void spawn_pw_panel(Commands& commands) {
    Node node;
    node.position = PositionType::Absolute;
    node.width = Val::percent(100);
    node.height = Val::percent(100);
    node.direction = FlexDirection::Column;
    node.row_gap = Val::px(10);
    node.align_items = Align::Center;
    node.justify_content = Justify::Center;
    // MenuRoot: leaving a menu state removes the panel with the screen.
    const Entity root =
        commands.spawn(std::move(node), BackgroundColor{Rgba{0, 0, 0, 0.6f}}, PwChangeRoot{}, MenuRoot{})
            .id();
    Node title;
    title.margin.bottom = Val::px(10);
    commands.entity(root).spawn_child(std::move(title), Text{"Change Password", 24, colours::text});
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
