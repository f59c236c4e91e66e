/*
 * Runs the login screen over the connection made on the join screen. setup_login fills the fields
 * from the saved options, and update_login turns presses into Login or CreateAccount messages,
 * recording the name in the session before sending. Two small updates keep the remember dot and
 * the create button in step with the options and the session by switching their display, so
 * neither is spawned or removed again.
 */
#include "ui/screens/login.hpp"

#include <string>
#include <utility>

namespace velmora::client {

namespace {

// Remember-name keeps the last name used for a login or a new account.
void remember_name(Options& options, const std::string& name) {
    // With the option off, neither the saved name nor the file is touched. Both callers pass a
    // name that is not empty, so a stored name is not replaced by a blank one.
    if (options.remember_name) {
        options.saved_name = name;
        (void)save_options(options);
    }
}

// Reads through get() and writes only on a difference, because the callers run this repeatedly and
// the node should not be modified when its display is already right.
void set_displayed(Mut<Node>& node, bool displayed) {
    const Display wanted = displayed ? Display::Flex : Display::None;
    if (node.get().display != wanted) {
        node->display = wanted;
    }
}

// The whole row is a menu button, so clicking the text toggles the option as well as clicking the
// box.
Entity spawn_remember_row(Commands& commands, Entity parent, bool remember) {
    EntityCommands button = commands.entity(parent).spawn_child(
        Node{.align_items = Align::Center, .padding = Edges::all(px(4)), .column_gap = px(10)},
        BorderRadius::all(4), BackgroundColor{colours::transparent}, Interaction::None, MenuButton{},
        MenuAction::ToggleRemember);

    EntityCommands check =
        button.spawn_child(Node{.justify_content = Justify::Center,
                                .align_items = Align::Center,
                                .width = px(20),
                                .height = px(20),
                                .border = Edges::all(px(2))},
                           BorderColor{colours::frame_border}, BackgroundColor{colours::field_background});
    // The dot is spawned in either case and merely hidden when the option is off, which leaves
    // update_remember_dot an entity to show later.
    check.spawn_child(
        Node{.display = remember ? Display::Flex : Display::None, .width = px(10), .height = px(10)},
        BackgroundColor{colours::text}, RememberDot{});

    button.spawn_child(Node{}, Text{"Remember Name", 16, Rgba{0.95f, 0.95f, 0.95f, 0.8f}});
    return button.id();
}

} // namespace

void setup_login(Commands commands, Res<Session> session, Res<Options> options) {
    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Login");
    spawn_text(commands, root, "Server: " + session->server_addr, 14, Rgba{0.95f, 0.95f, 0.95f, 0.6f});

    const Entity account = spawn_text_field(commands, root, "account name", 24, TextFieldKind::Plain);
    commands.entity(account).insert(AccountField{});
    // The saved name is put in by inserting a complete TextField, so the placeholder, the limit of
    // 24 and the kind must repeat those of the spawn above.
    if (options->remember_name && !options->saved_name.empty()) {
        commands.entity(account).insert(
            TextField{options->saved_name, "account name", 24, TextFieldKind::Plain});
    }
    spawn_remember_row(commands, root, options->remember_name);

    const Entity password = spawn_text_field(commands, root, "password", 32, TextFieldKind::Password);
    commands.entity(password).insert(PasswordField{});

    spawn_action_button(commands, root, "Login", MenuAction::Login);
    const Entity create = spawn_action_button(commands, root, "Create Account", MenuAction::CreateAccount);
    // Lets update_create_button find this button and hide it while the session does not allow new
    // accounts.
    commands.entity(create).insert(CreateAccountButton{});
    spawn_action_button(commands, root, "Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_login(MenuButtonPresses buttons, Query<const TextField&, With<AccountField>> name_fields,
                  Query<const TextField&, With<PasswordField>> password_fields,
                  Res<ButtonInput<KeyCode>> keys, ResMut<NetClient> net, ResMut<Session> session,
                  ResMut<Options> options, ResMut<NextState<AppState>> next) {
    const std::string name = first_field_text(name_fields);
    const std::string password = first_field_text(password_fields);

    // A press only sets this flag, so a click on Login and the Enter key in the same update send
    // one message, not two.
    bool login_asked = false;
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Back:
            // The connection must be dropped before going back: update_join_server moves on to
            // Login whenever it finds the client connected, and would return the player here at
            // once.
            disconnect(*net);
            next->set(AppState::JoinServer);
            break;
        case MenuAction::Login:
            login_asked = true;
            break;
        case MenuAction::CreateAccount:
            session->account_name = name;
            // A blank name is not remembered, so it cannot replace the one already saved.
            if (!name.empty()) {
                remember_name(*options, name);
            }
            (void)send_message(*net,
                               proto::ClientMessage{proto::ClientMessage::CreateAccount{name, password}});
            break;
        case MenuAction::ToggleRemember:
            // Switching the option off also forgets the stored name. Switching it on saves just
            // the flag; the name follows with the next login or new account.
            options->remember_name = !options->remember_name;
            if (!options->remember_name) {
                options->saved_name.clear();
            }
            (void)save_options(*options);
            break;
        default:
            break;
        }
    }

    // Without an account name nothing is sent and the session keeps its previous name. The
    // password is not checked here.
    if ((login_asked || keys->just_pressed(KeyCode::Enter)) && !name.empty()) {
        session->account_name = name;
        remember_name(*options, name);
        (void)send_message(*net, proto::ClientMessage{proto::ClientMessage::Login{name, password}});
    }
}

void update_remember_dot(Res<Options> options, Query<Mut<Node>, With<RememberDot>> dots) {
    dots.each([&](Mut<Node> node) { set_displayed(node, options->remember_name); });
}

// A hidden button gets Display::None and so leaves no gap in the menu; it comes back as soon as
// the session reports account creation open.
void update_create_button(Res<Session> session, Query<Mut<Node>, With<CreateAccountButton>> buttons) {
    buttons.each([&](Mut<Node> node) { set_displayed(node, session->account_creation_open); });
}

} // namespace velmora::client
