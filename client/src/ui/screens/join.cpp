/*
 * Lets the player choose a server and follows the connect until it succeeds or fails. Each way of
 * choosing ends in begin_connect, which starts the connect and returns; update_join_server then
 * watches the NetClient, moving on to Login once connected or showing the reason for a failure.
 */
#include "ui/screens/join.hpp"

#ifndef VELMORA_DEFAULT_SERVER_HOST
// Used only when the build does not define the host itself.
#define VELMORA_DEFAULT_SERVER_HOST "velmora.example.net"
#endif

namespace velmora::client {

const std::string_view DEFAULT_SERVER_HOST = VELMORA_DEFAULT_SERVER_HOST;

std::string with_default_port(std::string_view host) {
    std::string address(host);
    address += ':';
    address += std::to_string(DEFAULT_PORT);
    return address;
}

// "myhost" becomes "myhost:25000", while "myhost:7000" already has a colon and is returned
// unchanged.
std::string typed_address(std::string_view field_text) {
    if (field_text.empty()) {
        return with_default_port("127.0.0.1");
    }
    if (field_text.find(':') == std::string_view::npos) {
        return with_default_port(field_text);
    }
    return std::string(field_text);
}

void begin_connect(NetClient& net, Session& session, std::string_view address) {
    session.server_addr = std::string(address);
    session.status = "Connecting...";
    start_connect(net, address);
}

void setup_join_server(Commands commands) {
    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Join Server");
    spawn_action_button(commands, root, std::string(DEFAULT_SERVER_HOST), MenuAction::DefaultServer);
    spawn_action_button(commands, root, "Local Server", MenuAction::LocalServer);
    const Entity field =
        spawn_text_field(commands, root, "server ip (e.g. 127.0.0.1)", 64, TextFieldKind::Address);
    commands.entity(field).insert(IpField{});
    spawn_action_button(commands, root, "Connect", MenuAction::Connect);
    spawn_action_button(commands, root, "Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_join_server(MenuButtonPresses buttons, Query<const TextField&, With<IpField>> address_fields,
                        Res<ButtonInput<KeyCode>> keys, ResMut<NetClient> net, ResMut<Session> session,
                        ResMut<NextState<AppState>> next) {
    // Read once, before the presses, so the Connect button and the Enter key use the same address.
    const std::string typed = typed_address(first_field_text(address_fields));
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Connect:
            begin_connect(*net, *session, typed);
            break;
        case MenuAction::LocalServer:
            begin_connect(*net, *session, with_default_port("127.0.0.1"));
            break;
        case MenuAction::DefaultServer:
            begin_connect(*net, *session, with_default_port(DEFAULT_SERVER_HOST));
            break;
        case MenuAction::Back:
            next->set(AppState::Intro);
            break;
        default:
            break;
        }
    }
    if (keys->just_pressed(KeyCode::Enter)) {
        begin_connect(*net, *session, typed);
    }
    if (net.get().connected) {
        next->set(AppState::Login);
    } else if (net.get().reason) {
        // Moving the string out leaves the optional still set, so the reset is needed; without it
        // this branch would run again on the next update and overwrite the message with whatever
        // was left.
        const std::string reason = std::move(*net->reason);
        net->reason.reset();
        session->status = "Connection failed: " + reason;
    }
}

void cleanup_join_server(ResMut<NetClient> net) {
    // An open connection has to survive the switch to Login, since that screen sends its messages
    // over it.
    if (net.get().connecting) {
        disconnect(*net);
    }
}

} // namespace velmora::client
