/*
 * Logs in and picks a character without user input, one step at a time over many frames.
 * auto_connect opens the connection, then auto_login_system moves through the screens and sends
 * account creation, login and character choice. The result of each send is kept in a flag of
 * AutoLogin, so a step is repeated until send_message reports success, and login and character
 * choice wait for the step before them.
 */
#include "dev/dev_autologin.hpp"

#include <velmora/app/log.hpp>

#include <algorithm>

namespace velmora::client {
namespace {

// The character the automatic login plays: the one it names, else the first listed, else "Prof".
std::string chosen_character(const AutoLoginCredentials& login, const Session& session) {
    if (!login.character.empty()) {
        return login.character;
    }
    if (!session.characters.empty()) {
        return session.characters.front().name;
    }
    // With an empty list this name cannot be found, so auto_login_system goes on to create it.
    return "Prof";
}

void open_windows_on_arrival(const WindowsOnArrival& arrival, HudFlags& hud) {
    if (arrival.tune) {
        hud.tune_open = true;
    }
    if (arrival.open) {
        // The OR leaves a window open that already was; a switch can open windows but not close
        // them.
        hud.inventory_open = hud.inventory_open || arrival.open->inventory;
        hud.player_open = hud.player_open || arrival.open->player;
        hud.admin_open = hud.admin_open || arrival.open->admin;
    }
}

} // namespace

void auto_connect(Res<AutoLogin> auto_login, ResMut<NetClient> net) {
    if (!auto_login->login || net.get().connecting || net.get().connected) {
        return;
    }
    log::logger("client::dev")->info("[dev] auto-connecting to {}", auto_login->addr);
    start_connect(*net, auto_login->addr);
}

void auto_login_system(ResMut<AutoLogin> auto_login, Res<WindowsOnArrival> arrival, ResMut<NetClient> net,
                       ResMut<Session> session, Res<State<AppState>> state, ResMut<NextState<AppState>> next,
                       ResMut<HudFlags> hud, Local<bool> windows_opened) {
    const AppState screen = state->get();
    // Stands before the login check, so the windows also open after a manual login. The local flag
    // limits this to once, so a window closed later stays closed.
    if (!*windows_opened && screen == AppState::Game && (arrival->tune || arrival->open)) {
        open_windows_on_arrival(*arrival, *hud);
        *windows_opened = true;
    }

    if (!auto_login.get().login) {
        return;
    }
    AutoLogin& al = *auto_login;
    const AutoLoginCredentials& login = *al.login;
    const bool connected = net.get().connected;

    // The screen was read once at the top, so at most one change of screen is requested in each
    // run.
    if (screen == AppState::Intro) {
        next->set(AppState::JoinServer);
    } else if (screen == AppState::JoinServer && connected) {
        next->set(AppState::Login);
    } else if (screen == AppState::Login && !al.account_sent && connected) {
        al.account_sent =
            send_message(*net, proto::ClientMessage::CreateAccount{login.account, login.password.reveal()});
    }

    // Tests the flag that may just have been set, so account creation and login can go out in the
    // same frame, in that order and without waiting for a reply.
    if (!al.login_sent && al.account_sent && net.get().connected) {
        session->account_name = login.account;
        al.login_sent =
            send_message(*net, proto::ClientMessage::Login{login.account, login.password.reveal()});
    }

    if (al.login_sent && screen == AppState::Characters) {
        const std::string name = chosen_character(login, session.get());
        const auto& characters = session.get().characters;
        const auto found = std::find_if(characters.begin(), characters.end(),
                                        [&](const proto::CharacterSummary& c) { return c.name == name; });
        if (found != characters.end()) {
            if (!al.select_sent) {
                session->character_name = name;
                session->selected = static_cast<std::size_t>(found - characters.begin());
                al.select_sent = send_message(*net, proto::ClientMessage::SelectCharacter{name});
            }
        } else if (!al.create_sent && characters.size() < session.get().max_characters) {
            // The new character is selected in a later frame, once it appears in the session's
            // list. Until then create_sent holds back a second request.
            al.create_sent = send_message(*net, proto::ClientMessage::CreateCharacter{name, "Warrior"});
        }
    }
}

} // namespace velmora::client
